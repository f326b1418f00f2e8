// The game's own texts: the splash notice, the epithets, the manual pages and the other
// captions written for this game.
#pragma once
#include <array>
#include <string>

namespace texts {

inline const std::string splashnotice =
    "本游戏是以「萤川物语」系列为题材衍生的同人作品，游戏过程中随时可能会出现各种意想不到的奇怪状况，"
    "还请各位玩家将其视为本游戏的特色并尽情享受吧！（笑）";
inline const std::string loading = "正在加载中";
inline const std::string title1 = "饥饿的巫女";    // Tessaly
inline const std::string title2 = "夜空的魔法使";  // Vorlane
inline const std::string recordtitle = "劫羊账簿";
inline const std::array<std::string, 4> ranktext = {"笨蛋向", "适合STG新手", "适合STG熟练玩家",
                                                     "适合想用显卡做早餐的玩家"};

// The message of a picture that cannot be loaded, before the game ends.
inline std::string cannotloadpicture(const std::string& path, const std::string& reason) {
  return "无法读取图片文件 " + path + "：" + reason;
}

inline const std::string lake = "镜澜湖";
inline const std::string maker = "白鹭工房";
inline const std::string thanked = "Pellam Quist";

// Lines of a page are joined by CR LF, with none after the last.
inline std::string lines(std::initializer_list<std::string> ls) {
  std::string out;
  bool first = true;
  for (const auto& l : ls) {
    if (!first) out += "\r\n";
    first = false;
    out += l;
  }
  return out;
}

inline std::array<std::string, 5> manualpages() {
  return {
      "Tessaly巫女常困于无食，是日，巫女往" + lake +
          "欲劫Quenna之羊，Quenna以弹幕卫之，巫女无奈何，以灵符击其于水中，携羊而归。——《Amberfold新语》",
      lines({"操作方式", "游戏内", "↑↓→←：操控自机", "Z:射击", "X:释放符卡", "SHIFT", "减速移动", "", "游戏外：",
             "↑↓切换选择", "Z：确定", "X:退出或取消"}),
      "在游戏中你需要操控自机躲避弹幕同时抢劫羊只（收集羊道具），残机为0则游戏告终。你可以通过使用弹幕和符卡来击败"
      "Quenna，这会使她眩晕一段时间同时出现大量羊只。每次被弹死亡后都会增加一个符卡，符卡可以用于消除敌人弹幕以自保同时"
      "造成一定伤害。",
      lines({"·Quenna的生命和自机符卡的收集难度会随游戏进行递增", "·击败Quenna可以刷出大量羊只并获得奖残",
             "·在被弹的短时间内可以按下X键触发决死结界来免去一死", "·死亡后有一段无敌时间"}),
      lines({"原作：" + maker, "程序与美术：青柚工作室（2025-2026），依原作的同人创作规约发布，欢迎自由游玩与转载",
             "Special Thanks:" + thanked}),
  };
}

}  // namespace texts
