// The Load event: what the window holds when it is first shown, the music commands, and a
// picture that cannot be loaded.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "tests/game/fixture.h"
#include "toolkit/app.h"

namespace {

namespace fs = std::filesystem;

struct Startup : GameFixture {};

TEST_F(Startup, WindowAsFirstShown) {
  start();
  Form1& f = *form;
  for (auto& b : f.bigstar) EXPECT_FALSE(b.Visible);
  for (auto& s : f.sheeps) EXPECT_FALSE(s.Visible);
  EXPECT_EQ(f.Width, 9100);
  EXPECT_EQ(f.Height, 7800);
  EXPECT_EQ(f.manual_body.Caption, f.manualtext[0]);
  EXPECT_EQ(f.manualtext[0].rfind("Tessaly巫女常困于无食", 0), 0u);
  EXPECT_NE(f.Mainbox.Picture, nullptr);
  for (auto* box : {&f.rankbox, &f.Manualbox, &f.optionbox}) EXPECT_EQ(box->Picture, f.Mainbox.Picture);
  EXPECT_EQ(f.menudirection, "Left");
  EXPECT_EQ(f.characterindex, 1);
  EXPECT_EQ(f.nowactivity, "");
  EXPECT_TRUE(f.Splashbox.Visible);
  EXPECT_EQ(rnd.seeds, 1);
  for (auto* pics : {&f.character1pic, &f.character2pic, &f.bigstarpics}) {
    EXPECT_EQ((*pics)[0], nullptr);
    for (int k = 1; k <= 3; ++k) EXPECT_NE((*pics)[k], nullptr);
  }
  EXPECT_EQ(f.enemypics[2]->width, 51);
}

TEST_F(Startup, TitleMusicIsPlayingBeforeTheWindowIsShown) {
  start();
  std::string dir = folder();
  EXPECT_EQ(music.commands(), (std::vector<std::string>{"open " + dir + "/BGM/main.mid alias cover",
                                                      "open " + dir + "/BGM/dulbo.mid alias dulbo",
                                                      "play cover"}));
}

TEST_F(Startup, MusicOperationsSendTheirCommandsInOrder) {
  start();
  Form1& f = *form;
  struct Case {
    void (Form1::*op)();
    std::vector<std::string> commands;
  } cases[] = {
      {&Form1::playbossmusic, {"stop cover", "play dulbo"}},
      {&Form1::playtitlemusic, {"stop dulbo", "play cover repeat"}},
      {&Form1::stoptitlemusic, {"stop cover"}},
      {&Form1::closemusic, {"close cover", "close dulbo"}},
  };
  for (auto& c : cases) {
    music.clear();
    (f.*c.op)();
    EXPECT_EQ(music.commands(), c.commands);
  }
  music.clear();
  loop->close();  // closing the window closes both devices and does nothing else
  EXPECT_EQ(music.commands(), (std::vector<std::string>{"close cover", "close dulbo"}));
}

TEST_F(Startup, CharactersAsMade) {
  start();
  Form1& f = *form;
  EXPECT_EQ(f.character1.name(), "Tessaly");
  EXPECT_EQ(f.character2.name(), "Vorlane");
  EXPECT_EQ(f.character1.color(), "255");
  EXPECT_EQ(f.character2.color(), "65535");
  EXPECT_EQ(f.character1.detail(),
            "     射击速度:★★★★\r\n  高速移动速度:★★★\r\n  低速移动速度:★★★\r\n      弹幕伤害:★★\r\n        判定点:小");
  auto han = [](const std::string& s) { return s.size() / 3; };  // every character 3 bytes
  EXPECT_EQ(han(f.character1.title()), 5u);
  EXPECT_EQ(han(f.character2.title()), 6u);
  EXPECT_EQ(f.nowcharacter, nullptr);
}

// A picture that goes bad after the start-up checks have passed them (they cover what ships,
// but a disk can still fail): a message naming the file, then the end, with nothing after it
// run. The music opens between the checks and the pictures, so a music device of the test's
// own breaks the picture there.
TEST(BrokenPicture, MessageNamingTheFileThenTheEnd) {
  struct Case {
    const char* what;
    const char* content;  // nullptr: the file is missing
  } cases[] = {{"missing", nullptr}, {"not a picture", "hello"}, {"truncated", "BM\x10\0\0\0"}};
  struct Saboteur final : qv::Mci {
    std::function<void()> once;
    void send(const std::string&) override {
      if (once) std::exchange(once, nullptr)();
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    fs::path broken = fs::path(g.folder()) / "picture" / "quenna_in_shock.bmp";
    Saboteur music;
    music.once = [&] {
      fs::remove(broken);
      if (c.content) std::ofstream(broken) << c.content;
    };
    FormServices services = g.services();
    services.mci = &music;
    Form1 form(services);
    tk::VirtualLoop loop(form);
    int status = 0;
    try {
      loop.start();
    } catch (const tk::EndProgram& end) {
      status = end.status;
    }
    EXPECT_NE(status, 0);
    EXPECT_EQ(music.once, nullptr) << "the checks refused before the music was opened";
    ASSERT_EQ(loop.messages.size(), 1u);
    EXPECT_NE(loop.messages[0].find(broken.string()), std::string::npos) << loop.messages[0];
    EXPECT_EQ(form.enemyshapes[1], nullptr);
    EXPECT_EQ(g.rnd.seeds, 0);
  }
}

}  // namespace
