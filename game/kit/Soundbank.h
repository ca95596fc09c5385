/*
 * Declares the sound names in one list per group and expands each list twice: into a nested class
 * of string constants, for code that names a sound directly, and into one table, for code that
 * walks the catalogue. Everything is fixed at compile time, with no state and no set-up call. The
 * first three groups hold 70 different names and share none; the other twelve regroup names from
 * these, so 55 of the table's 125 entries are repeats. A new group needs its list, a line in
 * QUOKKA_SOUNDBANK_ALL and a nested class; a list without one of the last two still compiles.
 */
#pragma once
// The kit's catalogue of sound names, by group. A constant's name is its value in upper case; a
// name may sit in several groups. The lists are X-macros so that All() walks exactly what is declared.

#include <array>
#include <string_view>

// Each row gives the group, the constant's identifier and the string. The group is repeated in the
// row because the macro passed as X sees one row and nothing else. No separator stands between
// rows, so X has to supply its own semicolon or comma. The rows fill places 0 to 27 of All, and
// those from SFX_CARHORNS to the end appear in no other group.
#define QUOKKA_SOUNDBANK_SFX(X)                                                                              \
    X(SFX, SFX_CARDBOARD, "SFX_Cardboard")                                                                   \
    X(SFX, SFX_GENERICBALLBOUNCE, "SFX_GenericBallBounce")                                                   \
    X(SFX, SFX_ICE_BREAK, "SFX_Ice_Break")                                                                   \
    X(SFX, SFX_ICE_FREEZE, "SFX_Ice_Freeze")                                                                 \
    X(SFX, SFX_LOOP_LIGHTSABER, "SFX_Loop_Lightsaber")                                                       \
    X(SFX, SFX_MAP_OPEN, "SFX_Map_Open")                                                                     \
    X(SFX, SFX_PINGPONGBALL, "SFX_PingPongBall")                                                             \
    X(SFX, SFX_POTION_DRINK, "SFX_Potion_Drink")                                                             \
    X(SFX, SFX_POWERUP_1, "SFX_Powerup_1")                                                                   \
    X(SFX, SFX_POWERUP_2, "SFX_Powerup_2")                                                                   \
    X(SFX, SFX_POWERUP_3, "SFX_Powerup_3")                                                                   \
    X(SFX, SFX_WATERDROP, "SFX_WaterDrop")                                                                   \
    X(SFX, SFX_CARHORNS, "SFX_CarHorns")                                                                     \
    X(SFX, SFX_CHESTS, "SFX_Chests")                                                                         \
    X(SFX, SFX_COINS, "SFX_Coins")                                                                           \
    X(SFX, SFX_CRUNCHES, "SFX_Crunches")                                                                     \
    X(SFX, SFX_CRYSTALS, "SFX_Crystals")                                                                     \
    X(SFX, SFX_EXPLOSIONS, "SFX_Explosions")                                                                 \
    X(SFX, SFX_EXPLOSIONS_SMALL, "SFX_Explosions_Small")                                                     \
    X(SFX, SFX_FIREWORKS, "SFX_Fireworks")                                                                   \
    X(SFX, SFX_FOOTSTEPS, "SFX_Footsteps")                                                                   \
    X(SFX, SFX_FOOTSTEPSSNOW, "SFX_FootstepsSnow")                                                           \
    X(SFX, SFX_GLASS_IMPACTS, "SFX_Glass_Impacts")                                                           \
    X(SFX, SFX_GUNSHOTS, "SFX_Gunshots")                                                                     \
    X(SFX, SFX_HITS, "SFX_Hits")                                                                             \
    X(SFX, SFX_LITTLEDOGBARK, "SFX_LittleDogBark")                                                           \
    X(SFX, SFX_SLEIGHBELLS, "SFX_SleighBells")                                                               \
    X(SFX, SFX_WHOOSHES, "SFX_Whooshes")

// No name here is also in the SFX list. Constant and string are spelled alike letter for letter,
// as SFX_CACHREGISTERS and "SFX_CachRegisters" are, so a respelling has to change both, along with
// the code that uses the constant. The 30 rows take places 28 to 57 of All.
#define QUOKKA_SOUNDBANK_UI(X)                                                                               \
    X(UI, SFX_8BIT_1, "SFX_8Bit_1")                                                                          \
    X(UI, SFX_8BIT_2, "SFX_8Bit_2")                                                                          \
    X(UI, SFX_ALERT_1, "SFX_Alert_1")                                                                        \
    X(UI, SFX_ALERT_2, "SFX_Alert_2")                                                                        \
    X(UI, SFX_CLICK_1, "SFX_Click_1")                                                                        \
    X(UI, SFX_CLICK_2, "SFX_Click_2")                                                                        \
    X(UI, SFX_CLICK_3, "SFX_Click_3")                                                                        \
    X(UI, SFX_FUTURISTICBIP_1, "SFX_FuturisticBip_1")                                                        \
    X(UI, SFX_FUTURISTICBIP_2, "SFX_FuturisticBip_2")                                                        \
    X(UI, SFX_FUTURISTICBIP_3, "SFX_FuturisticBip_3")                                                        \
    X(UI, SFX_FUTURISTICBIP_4, "SFX_FuturisticBip_4")                                                        \
    X(UI, SFX_INTERFACE_SPECIAL_1, "SFX_Interface_Special_1")                                                \
    X(UI, SFX_INTERFACE_SPECIAL_2, "SFX_Interface_Special_2")                                                \
    X(UI, SFX_INTERFACE_SPECIAL_3, "SFX_Interface_Special_3")                                                \
    X(UI, SFX_INTERFACE_SPECIAL_4, "SFX_Interface_Special_4")                                                \
    X(UI, SFX_INTERFACE_SPECIAL_5, "SFX_Interface_Special_5")                                                \
    X(UI, SFX_LOSE_1, "SFX_Lose_1")                                                                          \
    X(UI, SFX_LOSE_2, "SFX_Lose_2")                                                                          \
    X(UI, SFX_LOSE_3, "SFX_Lose_3")                                                                          \
    X(UI, SFX_LOSE_4, "SFX_Lose_4")                                                                          \
    X(UI, SFX_POP, "SFX_Pop")                                                                                \
    X(UI, SFX_STAR_COLLECT, "SFX_Star_Collect")                                                              \
    X(UI, SFX_WIN_1, "SFX_Win_1")                                                                            \
    X(UI, SFX_WIN_2, "SFX_Win_2")                                                                            \
    X(UI, SFX_WIN_3, "SFX_Win_3")                                                                            \
    X(UI, SFX_WIN_4, "SFX_Win_4")                                                                            \
    X(UI, SFX_WIN_5, "SFX_Win_5")                                                                            \
    X(UI, SFX_WIN_6, "SFX_Win_6")                                                                            \
    X(UI, SFX_CACHREGISTERS, "SFX_CachRegisters")                                                            \
    X(UI, SFX_ITEMPRUCHASES, "SFX_ItemPruchases")

// These twelve names belong to this group alone, so a search of All by value finds each of them
// once, at places 58 to 69.
#define QUOKKA_SOUNDBANK_VOICES(X)                                                                           \
    X(Voices, SFX_VOICE_ALERT, "SFX_Voice_Alert")                                                            \
    X(Voices, SFX_VOICE_ATTACK, "SFX_Voice_Attack")                                                          \
    X(Voices, SFX_VOICE_BEHINDYOU, "SFX_Voice_BehindYou")                                                    \
    X(Voices, SFX_VOICE_BETTERLUCKNEXTTIME, "SFX_Voice_BetterLuckNextTime")                                  \
    X(Voices, SFX_VOICE_BOSS, "SFX_Voice_Boss")                                                              \
    X(Voices, SFX_VOICE_BYEBYE, "SFX_Voice_ByeBye")                                                          \
    X(Voices, SFX_VOICE_CANTDOTHAT, "SFX_Voice_CantDoThat")                                                  \
    X(Voices, SFX_VOICE_CAREFULL, "SFX_Voice_Carefull")                                                      \
    X(Voices, SFX_VOICE_CONGRATULATIONS, "SFX_Voice_Congratulations")                                        \
    X(Voices, SFX_VOICE_CRYINGGIRL, "SFX_Voice_CryingGirl")                                                  \
    X(Voices, SFX_VOICE_ISSOU, "SFX_Voice_Issou")                                                            \
    X(Voices, SFX_VOICE_WILHELM, "SFX_Voice_Wilhelm")

// Eight rows repeat names of the SFX list and the two alerts come from UI. Each row carries its
// own copy of the string, so a renamed sound has to be changed in every group that holds it:
// SFX_Alert_1 stands here, in UI and in Alarms.
#define QUOKKA_SOUNDBANK_REALISTICS(X)                                                                       \
    X(Realistics, SFX_CARDBOARD, "SFX_Cardboard")                                                            \
    X(Realistics, SFX_GENERICBALLBOUNCE, "SFX_GenericBallBounce")                                            \
    X(Realistics, SFX_ICE_BREAK, "SFX_Ice_Break")                                                            \
    X(Realistics, SFX_ICE_FREEZE, "SFX_Ice_Freeze")                                                          \
    X(Realistics, SFX_LOOP_LIGHTSABER, "SFX_Loop_Lightsaber")                                                \
    X(Realistics, SFX_MAP_OPEN, "SFX_Map_Open")                                                              \
    X(Realistics, SFX_PINGPONGBALL, "SFX_PingPongBall")                                                      \
    X(Realistics, SFX_WATERDROP, "SFX_WaterDrop")                                                            \
    X(Realistics, SFX_ALERT_1, "SFX_Alert_1")                                                                \
    X(Realistics, SFX_ALERT_2, "SFX_Alert_2")

// SFX_POP is taken from UI, the other three from SFX. A name may not occur twice inside a single
// list, since the nested class would then declare the same member twice and fail to compile.
#define QUOKKA_SOUNDBANK_IMPACTS(X)                                                                          \
    X(Impacts, SFX_CARDBOARD, "SFX_Cardboard")                                                               \
    X(Impacts, SFX_GENERICBALLBOUNCE, "SFX_GenericBallBounce")                                               \
    X(Impacts, SFX_PINGPONGBALL, "SFX_PingPongBall")                                                         \
    X(Impacts, SFX_POP, "SFX_Pop")

// These are names of the SFX list that Realistics holds too: SFX_ICE_BREAK sits at places 2, 72
// and 84 of All.
#define QUOKKA_SOUNDBANK_ELEMENTS(X)                                                                         \
    X(Elements, SFX_ICE_BREAK, "SFX_Ice_Break")                                                              \
    X(Elements, SFX_ICE_FREEZE, "SFX_Ice_Freeze")                                                            \
    X(Elements, SFX_WATERDROP, "SFX_WaterDrop")

// A group of one row keeps the same shape as the long ones, so the macros handed in as X need no
// special case for it.
#define QUOKKA_SOUNDBANK_WEAPONS(X) X(Weapons, SFX_LOOP_LIGHTSABER, "SFX_Loop_Lightsaber")

// The same sound as in Weapons. With SFX and Realistics that makes four groups, more than for any
// other name, so a search of All by value meets it at places 4, 74, 87 and 88.
#define QUOKKA_SOUNDBANK_LOOPS(X) X(Loops, SFX_LOOP_LIGHTSABER, "SFX_Loop_Lightsaber")

// All five come from the SFX list. SFX_MAP_OPEN is also in Realistics, while the potion and the
// three power-ups are also in Cartoons.
#define QUOKKA_SOUNDBANK_ITEMS(X)                                                                            \
    X(Items, SFX_MAP_OPEN, "SFX_Map_Open")                                                                   \
    X(Items, SFX_POTION_DRINK, "SFX_Potion_Drink")                                                           \
    X(Items, SFX_POWERUP_1, "SFX_Powerup_1")                                                                 \
    X(Items, SFX_POWERUP_2, "SFX_Powerup_2")                                                                 \
    X(Items, SFX_POWERUP_3, "SFX_Powerup_3")

// Draws on both big lists: the first four rows are from SFX and the twelve after them from UI. Row
// order decides the order in All, here places 94 to 109, so moving or adding a row shifts entries
// for code that keeps an index.
#define QUOKKA_SOUNDBANK_CARTOONS(X)                                                                         \
    X(Cartoons, SFX_POTION_DRINK, "SFX_Potion_Drink")                                                        \
    X(Cartoons, SFX_POWERUP_1, "SFX_Powerup_1")                                                              \
    X(Cartoons, SFX_POWERUP_2, "SFX_Powerup_2")                                                              \
    X(Cartoons, SFX_POWERUP_3, "SFX_Powerup_3")                                                              \
    X(Cartoons, SFX_LOSE_1, "SFX_Lose_1")                                                                    \
    X(Cartoons, SFX_LOSE_2, "SFX_Lose_2")                                                                    \
    X(Cartoons, SFX_LOSE_3, "SFX_Lose_3")                                                                    \
    X(Cartoons, SFX_LOSE_4, "SFX_Lose_4")                                                                    \
    X(Cartoons, SFX_POP, "SFX_Pop")                                                                          \
    X(Cartoons, SFX_STAR_COLLECT, "SFX_Star_Collect")                                                        \
    X(Cartoons, SFX_WIN_1, "SFX_Win_1")                                                                      \
    X(Cartoons, SFX_WIN_2, "SFX_Win_2")                                                                      \
    X(Cartoons, SFX_WIN_3, "SFX_Win_3")                                                                      \
    X(Cartoons, SFX_WIN_4, "SFX_Win_4")                                                                      \
    X(Cartoons, SFX_WIN_5, "SFX_Win_5")                                                                      \
    X(Cartoons, SFX_WIN_6, "SFX_Win_6")

// The lower-case tag is copied into All as it stands, so the group reads "bit" there and a
// comparison with "Bit" finds nothing.
#define QUOKKA_SOUNDBANK_BIT(X)                                                                              \
    X(bit, SFX_8BIT_1, "SFX_8Bit_1")                                                                         \
    X(bit, SFX_8BIT_2, "SFX_8Bit_2")

// Both alerts are in UI and Realistics too, so a lookup by value alone cannot tell which group was
// meant.
#define QUOKKA_SOUNDBANK_ALARMS(X)                                                                           \
    X(Alarms, SFX_ALERT_1, "SFX_Alert_1")                                                                    \
    X(Alarms, SFX_ALERT_2, "SFX_Alert_2")

// The tag Loose and the SFX_LOSE names are spelled differently, so the group can't be worked out
// from a constant's name; it comes from the row's first argument.
#define QUOKKA_SOUNDBANK_LOOSE(X)                                                                            \
    X(Loose, SFX_LOSE_1, "SFX_Lose_1")                                                                       \
    X(Loose, SFX_LOSE_2, "SFX_Lose_2")                                                                       \
    X(Loose, SFX_LOSE_3, "SFX_Lose_3")                                                                       \
    X(Loose, SFX_LOSE_4, "SFX_Lose_4")

// One row, at place 118 of All; the same name is in UI and Cartoons. SFX_COINS stays in the SFX
// list alone.
#define QUOKKA_SOUNDBANK_MONEY(X) X(Money, SFX_STAR_COLLECT, "SFX_Star_Collect")

// These six rows stand in the same order in UI and Cartoons. A seventh win sound has to be added
// to each list by hand, as no group is built from another.
#define QUOKKA_SOUNDBANK_WIN(X)                                                                              \
    X(Win, SFX_WIN_1, "SFX_Win_1")                                                                           \
    X(Win, SFX_WIN_2, "SFX_Win_2")                                                                           \
    X(Win, SFX_WIN_3, "SFX_Win_3")                                                                           \
    X(Win, SFX_WIN_4, "SFX_Win_4")                                                                           \
    X(Win, SFX_WIN_5, "SFX_Win_5")                                                                           \
    X(Win, SFX_WIN_6, "SFX_Win_6")

// Chains the group lists into a single one by handing the same X to each. The order here is the
// order of groups in All, from SFX at place 0 to Win at 119 to 124. A list left out here still
// gives its nested class its constants, but they are absent from All with no error, so this macro
// and the classes below must be kept in step.
#define QUOKKA_SOUNDBANK_ALL(X)                                                                              \
    QUOKKA_SOUNDBANK_SFX(X)                                                                                  \
    QUOKKA_SOUNDBANK_UI(X)                                                                                   \
    QUOKKA_SOUNDBANK_VOICES(X)                                                                               \
    QUOKKA_SOUNDBANK_REALISTICS(X)                                                                           \
    QUOKKA_SOUNDBANK_IMPACTS(X)                                                                              \
    QUOKKA_SOUNDBANK_ELEMENTS(X)                                                                             \
    QUOKKA_SOUNDBANK_WEAPONS(X)                                                                              \
    QUOKKA_SOUNDBANK_LOOPS(X)                                                                                \
    QUOKKA_SOUNDBANK_ITEMS(X)                                                                                \
    QUOKKA_SOUNDBANK_CARTOONS(X)                                                                             \
    QUOKKA_SOUNDBANK_BIT(X)                                                                                  \
    QUOKKA_SOUNDBANK_ALARMS(X)                                                                               \
    QUOKKA_SOUNDBANK_LOOSE(X)                                                                                \
    QUOKKA_SOUNDBANK_MONEY(X)                                                                                \
    QUOKKA_SOUNDBANK_WIN(X)

namespace Quokka::Audio::QuokkaSFX {

// Turns a row into a class member. The group argument is dropped because the enclosing class
// already gives the scope, which is what lets SFX_POP exist in UI, Impacts and Cartoons without a
// clash. A static constexpr member is inline from C++17 on, so it needs no definition in a source
// file. The semicolon belongs to the macro, as the lists have none.
#define QUOKKA_SOUNDBANK_CONSTANT(group, NAME, value) static constexpr const char* NAME = value;

// Serves as a scope for static members, so no object is needed: a constant is read as
// Soundbank::UI::SFX_POP. Equal names in different groups hold equal text but perhaps different
// addresses, so compare the text and not the pointers.
class Soundbank {
public:
    // Members come from the list alone; a constant typed in here by hand would be missing from
    // All.
    class SFX {
    public:
        // The macro is passed by name with no arguments, so it isn't expanded until the list
        // applies it to each row.
        QUOKKA_SOUNDBANK_SFX(QUOKKA_SOUNDBANK_CONSTANT)
    };
    // Holds the win, lose and alert sounds as well, which the smaller groups repeat.
    class UI {
    public:
        QUOKKA_SOUNDBANK_UI(QUOKKA_SOUNDBANK_CONSTANT)
    };
    // The one class that gives access to the voices, as no other group repeats them.
    class Voices {
    public:
        QUOKKA_SOUNDBANK_VOICES(QUOKKA_SOUNDBANK_CONSTANT)
    };
    // Realistics::SFX_ALERT_1 and UI::SFX_ALERT_1 are separate members with equal text.
    class Realistics {
    public:
        QUOKKA_SOUNDBANK_REALISTICS(QUOKKA_SOUNDBANK_CONSTANT)
    };
    // SFX_HITS and SFX_GLASS_IMPACTS are not members; they are reached through SFX.
    class Impacts {
    public:
        QUOKKA_SOUNDBANK_IMPACTS(QUOKKA_SOUNDBANK_CONSTANT)
    };
    // A subset of Realistics, so a name that compiles here compiles there too.
    class Elements {
    public:
        QUOKKA_SOUNDBANK_ELEMENTS(QUOKKA_SOUNDBANK_CONSTANT)
    };
    // SFX_GUNSHOTS is not a member; it is found under SFX.
    class Weapons {
    public:
        QUOKKA_SOUNDBANK_WEAPONS(QUOKKA_SOUNDBANK_CONSTANT)
    };
    // Membership sets no looping: the group is a label and the member a plain string.
    class Loops {
    public:
        QUOKKA_SOUNDBANK_LOOPS(QUOKKA_SOUNDBANK_CONSTANT)
    };
    // SFX_CHESTS and SFX_COINS are members of SFX and not of this class.
    class Items {
    public:
        QUOKKA_SOUNDBANK_ITEMS(QUOKKA_SOUNDBANK_CONSTANT)
    };
    // Contains the whole of Loose, Money and Win, so a row dropped from one of those stays here
    // until it is removed as well.
    class Cartoons {
    public:
        QUOKKA_SOUNDBANK_CARTOONS(QUOKKA_SOUNDBANK_CONSTANT)
    };
    // The class name is matched to the list's tag by hand. The compiler doesn't compare them,
    // since the constant macro throws the tag away.
    class bit {
    public:
        QUOKKA_SOUNDBANK_BIT(QUOKKA_SOUNDBANK_CONSTANT)
    };
    // The same two members as the last rows of Realistics.
    class Alarms {
    public:
        QUOKKA_SOUNDBANK_ALARMS(QUOKKA_SOUNDBANK_CONSTANT)
    };
    // Class and tag are both spelled Loose, so the scope used in code and the group text in All
    // agree.
    class Loose {
    public:
        QUOKKA_SOUNDBANK_LOOSE(QUOKKA_SOUNDBANK_CONSTANT)
    };
    // SFX_CACHREGISTERS and SFX_ITEMPRUCHASES belong to UI and are not members here.
    class Money {
    public:
        QUOKKA_SOUNDBANK_MONEY(QUOKKA_SOUNDBANK_CONSTANT)
    };
    // The last group of the table; one appended after it leaves all earlier places unchanged.
    class Win {
    public:
        QUOKKA_SOUNDBANK_WIN(QUOKKA_SOUNDBANK_CONSTANT)
    };

    // One row as data. The views point at string literals, which live as long as the program, so a
    // copied Entry stays valid.
    struct Entry {
        // The row's tag as text, such as "Cartoons".
        std::string_view group;
        // The identifier as text, so a reader of the table can match "SFX_POP" without naming the
        // constant in code.
        std::string_view constant;
        // The text the constant holds. Several entries can share it, so it is no unique key; group
        // and constant together are.
        std::string_view value;
    };
// The # operator turns tag and identifier into text: the first Win row becomes Entry{"Win",
// "SFX_WIN_1", "SFX_Win_1"} and a comma. That comma is legal after the last entry too. std::array
// deduces its element type and its size of 125 from the entries, so no count needs editing when a
// row is added.
#define QUOKKA_SOUNDBANK_ENTRY(group, NAME, value) Entry{#group, #NAME, value},
    // Every constant, group by group in declaration order.
    static constexpr std::array All{QUOKKA_SOUNDBANK_ALL(QUOKKA_SOUNDBANK_ENTRY)};
#undef QUOKKA_SOUNDBANK_ENTRY
};

#undef QUOKKA_SOUNDBANK_CONSTANT

} // namespace Quokka::Audio::QuokkaSFX
