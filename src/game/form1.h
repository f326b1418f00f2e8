// The game window: every control of every screen and the whole play state as its fields.
// Its member functions are defined in files by topic (design, start-up, screens, music, the
// play tick, bullets, ...).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/character.h"
#include "game/clock.h"
#include "game/danmaku.h"
#include "game/random.h"
#include "platform/settings.h"
#include "toolkit/window.h"

namespace qv {
class Mci;
class md5;
class XmlHttp;
}  // namespace qv

// What the window needs from outside, handed in so tests can replace it.
struct FormServices {
  std::string programFolder;  // without a trailing separator
  qv::Random* random = nullptr;
  qv::Mci* mci = nullptr;
  qv::Clock* clock = nullptr;
  qv::md5* digest = nullptr;     // becomes md5obj at the first start-up step
  qv::XmlHttp* http = nullptr;   // becomes xmlhttp after the data-file checks
  qv::Settings settings;         // read before the window is made
};

class Form1 : public tk::Window {
 public:
  explicit Form1(FormServices services);
  ~Form1() override;

  // ---- Events ----
  void Load() override;
  void Unload() override;
  void KeyDown(int KeyCode, int Shift) override;
  void KeyUp(int KeyCode, int Shift) override;
  void Timer1_Timer();
  void Timer2_Timer();
  void Timer3_Timer();
  void Timer4_Timer();

  // ---- Keys (keys.cpp: the dispatch and the play screen; menus.cpp: the other screens) ----
  void downhandle(int Keycode, int shift);
  void uphandle(int Keycode, int shift);
  void playkeydown(int Keycode, int shift);
  void playkeyup(int Keycode, int shift);
  void menukeydown(int Keycode, int shift);  // every screen but play and game over
  void gameoverkeyup(int Keycode, int shift);
  void changeCharacter(const std::string& direct);
  void applymode(int shift);  // quick or slow, from the shift mask of a play-screen key
  void bycharacter(std::int64_t& field, std::int64_t tessaly, std::int64_t vorlane);

  // ---- Start-up checks and player name (checks.cpp) ----
  void startupchecks();   // md5obj, the two lists and their digests, the first 20 resources
  void readplayername();  // NAME.DAT and the placeholder

  // ---- A game (newgame.cpp, gameover.cpp, records.cpp, upload.cpp) ----
  void gamestart();
  void startplace();  // the hit box and the sprite at the character's start place
  void gameoversequence();  // final score, game-over screen, gameover
  void startheld();  // a game held during the wait, after the event that ended the last one
  void gameover();
  void appendrecord();
  void loadrecord();
  void scoreupload();
  // Z on the character screen: the character chosen, the play screen, the new game (menus.cpp).
  void choosecharacter();

  // ---- Death (death.cpp) ----
  void die();

  // ---- Shots, boss, spell cards (shots.cpp, boss.cpp, spellcards.cpp) ----
  void playershoot(const std::string& mode);
  void enemyrndmove();
  void vorlanespell(std::int16_t& I);

  // ---- Screens ----
  void showactivity(tk::PictureBox& activity);

  // ---- Music ----
  void openmusic();
  void playbossmusic();
  void playtitlemusic();
  void stoptitlemusic();
  void closemusic();

  // ---- Rules shared by the play ----
  // In the header: the fight makes some 1500 of these a tick.
  struct Centre {
    double x, y;
  };
  static Centre centre(const tk::Control& c) {
    return {double(c.Left) + double(c.Width) / 2, double(c.Top) + double(c.Height) / 2};
  }
  struct Box {
    double left, top, right, bottom;
  };
  static Box box(const tk::Control& c) {
    return {c.Left, c.Top, double(c.Left) + c.Width, double(c.Top) + c.Height};
  }
  // Strictly inside: a centre on an edge is outside.
  static bool inside(Centre p, const Box& b) {
    return b.top < p.y && p.y < b.bottom && b.left < p.x && p.x < b.right;
  }
  static bool collisionjudge(const tk::Control& object1, const tk::Control& object2) {
    return inside(centre(object1), box(object2));
  }
  tk::Colour bulletcolor();  // one draw from the bullet colour table
  double Rnd() { return services_.random->next(); }
  // A per-character rule applies when the character in play has exactly that name.
  bool playing(const char* name) const { return nowcharacter && nowcharacter->name() == name; }

  // ---- Play tick steps, in the order of the tick (playtick.cpp) ----
  void invinciblecount();    // 1   death.cpp
  void enemymarker();        // 2   boss.cpp
  void firecounter();        // 3   bullets.cpp
  void enemybullets();       // 4   bullets.cpp
  void bigstars();           // 5   spellcards.cpp
  void freezewave();         // 6   freezewave.cpp
  void spriteframe();        // 7   player.cpp
  void playershots();        // 8   shots.cpp
  void setkeyshift();        // 9   player.cpp
  void fieldedges();         // 10  player.cpp
  void moveplayer();         // 11  player.cpp
  void gameovertest();       // 12  gameover.cpp
  void framerate();          // 13  newgame.cpp
  void countshoot();         // 14  shots.cpp
  void bosscontact();        // 14  boss.cpp
  void volley();             // 15  shots.cpp
  void hpbar();              // 16  boss.cpp
  void knockout();           // 17  boss.cpp
  void stun();               // 18  boss.cpp
  void startspell();         // 19  spellcards.cpp
  void runspell();           // 20  spellcards.cpp
  void sheepenter();         // 21  sheep.cpp
  void sheepmove();          // 22  sheep.cpp
  void counterbomb();        // 23  death.cpp
  void wander();             // 24  boss.cpp
  void showicons();          // 25  newgame.cpp
  void counttick();          // 26  player.cpp
  void showsheeplabel();     // 26  newgame.cpp
  void pausestep();          // 27  keys.cpp

  // ================= Controls =================
  // Screen boxes and the strip under the field.
  tk::PictureBox Splashbox{"Splashbox"}, Mainbox{"Mainbox"}, rankbox{"rankbox"},
      characterbox{"characterbox"}, Panelbox{"Panelbox"}, gameoverbox{"gameoverbox"},
      Manualbox{"Manualbox"}, optionbox{"optionbox"}, recordbox{"recordbox"};
  tk::PictureBox 挡弹幕用的{"挡弹幕用的"};

  // Splash.
  tk::Label Label17{"Label17"}, 传统加载{"传统加载"};
  // Record screen.
  tk::Label Label15{"Label15"}, scorelabel{"scorelabel"};
  // Manual.
  std::array<tk::Label, 5> manual_menu;
  tk::Label manual_body{"manual_body"};
  std::array<tk::Label, 4> Label7;  // 0, 1 on the manual; 2, 3 on the option screen
  // Game over.
  tk::Label Label9{"Label9"}, Label10{"Label10"}, showscore{"showscore"}, Label11{"Label11"},
      showsheep_final{"showsheep_final"}, Label14{"Label14"}, uploadtip{"uploadtip"};
  // Character select.
  tk::Label Label13{"Label13"};
  tk::Frame Frame1{"Frame1"};
  tk::Label characterdetail{"characterdetail"}, charactertitle{"charactertitle"},
      charactername{"charactername"};
  tk::Image characterpic{"characterpic"};
  // Side panel.
  tk::Label Label2{"Label2"}, Label3{"Label3"}, Label8{"Label8"}, showgraze{"showgraze"},
      Label6{"Label6"}, showsheep{"showsheep"}, Label4{"Label4"}, showdifficult{"showdifficult"};
  std::array<tk::Image, 5> i_bomb, i_life;
  tk::Shape bombbar{"bombbar"}, nowbombbar{"nowbombbar"};
  // Rank select.
  tk::Label Label5{"Label5"};
  std::array<tk::Shape, 4> rank_shapes;
  std::array<tk::Label, 4> Rank_showdiff, rank_text;
  // Title.
  tk::Label Label12{"Label12"};
  std::array<tk::Label, 6> main_menu;
  // The play field and its surroundings, directly on the window.
  tk::Shape gamebox{"gamebox"};
  tk::Label showenemyname{"showenemyname"};
  tk::Shape totalhpbox{"totalhpbox"}, nowhpbox{"nowhpbox"};
  tk::Image dulbo{"dulbo"};
  tk::Label Enemypoint{"Enemypoint"}, pause{"pause"}, quittip{"quittip"}, Label1{"Label1"},
      showfps{"showfps"};
  tk::Shape player{"player"};
  tk::Image playercover{"playercover"};
  std::array<tk::Image, 32> sheeps;
  tk::Shape bomb{"bomb"}, dulbobomb{"dulbobomb"};
  std::array<tk::Image, 21> star;
  std::array<tk::Image, 31> grass;
  std::array<tk::Image, 21> bigstar;

  tk::Timer Timer1{"Timer1"}, Timer2{"Timer2"}, Timer3{"Timer3"}, Timer4{"Timer4"};

  // ================= State =================
  // Screens, menus and selection.
  std::string nowactivity;
  std::int64_t menutick = 0, swingtick = 0;
  std::string menudirection;
  std::int64_t loadtick = 0, menuindex = 0, difficult = 0, characterindex = 0, playcharacter = 0;
  Character* nowcharacter = nullptr;
  Character character1, character2;

  // Key state.
  std::int64_t leftspeed = 0, rightspeed = 0, upspeed = 0, downspeed = 0;
  double speedrate = 0;
  std::string movemode;
  std::int64_t shootinterval = 0;
  static constexpr std::int64_t nofire = 99999999;  // the shootinterval of no fire
  bool pauserequest = false, bombrequest = false;
  std::int16_t keyshift = 0;

  // The player, the score and the play display.
  std::int64_t lives = 0, bombs = 0, invincible = 0;
  bool hitpending = false;
  std::int64_t hitcountdown = 0, graze = 0, bombprogress = 0, nextbomb = 0, sheep = 0,
               knockouts = 0, playtick = 0, fpsframes = 0;
  double fpstime = 0;
  std::int64_t blinktick = 0;

  // Enemy bullets. Slot 0 of each pool is never made.
  std::int64_t bulletcount = 0, firetick = 0;
  std::int16_t fireinterval = 0;
  bool fireready = false;
  std::array<tk::Shape*, 1025> enemyshapes{};
  std::array<std::unique_ptr<danmaku>, 1025> enemydanmaku;

  // The boss.
  std::int64_t enemyhp = 0, enemymaxhp = 0;
  bool enemystunned = false;
  std::int64_t enemymovetick = 0;
  double enemyxspeed = 0, enemyyspeed = 0;
  std::int64_t dulbogauge = 0;
  bool dulboattack = false;

  // Player shots.
  std::int64_t shootcount = 0;
  std::array<tk::Shape*, 65> playershapes{};
  std::array<std::unique_ptr<danmaku>, 65> playerdanmaku;
  double shotdistance = 0;

  // Spell cards and sheep.
  std::int64_t bombtime = 0;
  std::array<double, 21> bigstarxspeed{}, bigstaryspeed{};
  double sheepchance = 0, sheepside = 0;

  // Resources and the scratch of the record file and the upload. Element 0 of each picture
  // array is never set.
  std::array<tk::PicturePtr, 4> character1pic, character2pic, bigstarpics;
  std::array<tk::PicturePtr, 3> enemypics, sheeppics;
  std::array<std::string, 5> manualtext;
  qv::md5* md5obj = nullptr;
  qv::XmlHttp* xmlhttp = nullptr;
  std::string playername;
  std::array<std::string, 301> filenames, filemd5s;
  std::array<std::string, 101> recordline;
  double uploadstart = 0, uploadnow = 0;  // date-times, in days
  std::string uploadurl;
  // One game-over sequence at a time; a game start chosen while one waits is held until it
  // has ended and the event that ran it has returned: heldstart keeps the characterindex
  // chosen, 0 when none is held.
  bool gameoverrunning = false;
  std::int64_t heldstart = 0;

  // The window's shared loop counters.
  std::int64_t i = 0;
  std::int16_t j = 0;

  const std::string& programFolder() const { return services_.programFolder; }
  const qv::Settings& settings() const { return services_.settings; }
  qv::Clock& clock() const { return *services_.clock; }

 private:
  void design();            // every control of the window's design
  void designPictures();    // the pictures the design carries, once the start-up checks passed
  void makeenemypool();
  void armbullet(tk::Shape& s);
  void makeplayerpool();
  void fillcharacters();
  void namecharacters();
  void buildmanual();
  void showcharacter();  // the character screen shows nowcharacter (menus.cpp)
  void resetcursor();    // the shared cursor back on its first entry, highlights with it (menus.cpp)
  static tk::Colour colournumber(const std::string& text);  // a colour kept as text
  void loadpictures();
  // Program folder + file; one that cannot be loaded is named in a message box, then the end.
  tk::PicturePtr picture(const std::string& file);
  // What the record line and the score upload both send (records.cpp).
  std::string rankword() const;           // the caption of Rank_showdiff(difficult)
  std::string nowcharactername() const;   // empty before any character was chosen
  std::string scoredigest();              // of the score text followed by the salt
  void mci(const std::string& command);

  FormServices services_;
  tk::PicturePtr titlepic_;
};
