/*
 * Serves a fixed table of tags in two forms: a shared list of strings, and a pool made from that
 * list. The table itself holds plain string literals, which the first request turns into strings.
 * Later requests, including those that come through MakePool, reach the same list, so no set-up
 * call is needed.
 */
#include "kit/DefaultPseudonyms.h"

namespace {
// Invented tags in the style players pick; none belongs to a real person.
const char* const Names[] = {
    "xXSlayerXx", "NoScopeNed", "LagMaster", "GG_EZ", "AFK_Andy", "Kappa4Life", "BigBrainBob", "Zoomer",
    "TheQuietOne", "Mr_Wiggles", "Captain_Bean", "DJ_Noodle", "Lil_Pickle", "Sir_Dodge", "DoctorFrag",
    "ProfessorPog", "QueenBee", "KingCrab", "Duchess", "Baron_Von_Lag", "Respawn", "OneMoreTry", "Camper99",
    "TryHard", "Ez", "Yo", "Kx", "Zed", "Moxie", "Pogo", "Jinx", "Echo", "Vex", "Nyx", "Rook", "Kip",
    "Tofu", "Mochi", "Boba", "Wasabi", "Sushi_Roll", "Nacho", "Churro", "Bagel", "Pretzel", "Donut", "Cookie",
    "Biscuit", "Crumpet", "Scone", "xDarkNoodlex", "xDarkTigerx", "StormFalcon", "xCosmicLlamax", "xHappyWizardx",
    "PixelPhantom6", "xHappyRiderx", "TheTurboTiger", "TheJollyPickle", "SavageWaffle", "NoblePirate97",
    "FrostyPHANTOM", "NeonKNIGHT", "xDizzyRiderx", "PixelFALCON", "VelvetByte", "NobleBlaze", "Pixel_Blaze",
    "QuantumSNIPER", "HyperPIRATE", "NobleKnight", "VelvetWolf", "RetroGolem12", "xTinyLynxx", "xCosmicTacox",
    "rapidcomet", "TheNovaBolt", "atomicdragon", "ghostviking", "MightyPirate79", "Funky_Cactus", "xDizzyRunnerx",
    "ShadowComet56", "saltywolf", "SneakyPhantom", "SunnyPANDA", "quantumkoala", "Mighty_Dragon", "SavagePEBBLE",
    "fuzzyrunner", "xShadowRocketx", "xDizzyBytex", "xMightyTigerx", "Jolly_Pebble", "TheHyperSpark",
    "Rapid_Pickle", "ShadowNOODLE", "xSonicCobrax", "xVelvetRavenx", "ToxicBean89", "xSwiftGeckox", "MightyBean",
    "TurboHawk", "SonicRunner", "PolarBADGER", "BraveLynx", "SlyNinja4", "DarkDragon27", "MysticSniper",
    "PolarBANDIT", "HappyFox51", "RetroNoodle", "LaserRIDER", "RapidYETI", "Neon_Llama", "xLazyHunterx",
    "RetroHUNTER", "chillhawk", "Sneaky_Bean", "Golden_Noodle", "Sly_Phantom", "PolarFalcon55", "hyperbadger",
    "WildFalcon32", "xLuckyOtterx", "Brave_Yeti", "AtomicSamurai74", "LazyTACO", "NobleBean", "xSpicyRoguex",
    "WildWizard5", "luckysprout", "xPixelNinjax", "TheGrumpyKnight", "Turbo_Comet", "TheSonicPebble",
    "Silent_Hawk", "HyperTiger33", "GrumpySprout", "xLaserTigerx", "RapidLynx88", "TheFrostyNugget", "SwiftCobra",
    "MightyRaven", "Savage_Pirate", "NeonComet", "FrostyKnight", "TheAtomicComet", "crimsoncomet", "swiftpickle",
    "mightyllama", "WildNoodle29", "IronRocket", "BraveDragon97", "Laser_Tiger", "Mighty_Fox", "Glitch_Dragon",
    "Swift_Panda", "Funky_Runner", "Golden_Koala", "MysticRider", "FuzzySamurai10", "SlyRIDER", "SilentRUNNER",
    "xRustySproutx", "xSilentCobrax", "ShadowByte", "Silent_Bolt", "TheDizzyPanda", "SaltyKNIGHT", "Pixel_Rocket",
    "HyperDRAGON", "FrostyBADGER", "NovaGecko10", "Sly_Llama", "xShadowTacox", "ThePolarHunter", "TheFunkySprout",
    "FrostySprout", "SavageLlama", "RustyNUGGET", "xQuantumKnightx", "TheMysticHawk", "SpicyDragon90",
    "Wild_Runner", "SpicyPIRATE", "SavageFOX", "TheGhostPotato", "ChillOTTER", "shadowknight", "xPixelSparkx",
    "RetroPIRATE", "TheSneakyRocket", "Quantum_Bean", "Mighty_Noodle", "IronRaven13", "NovaPanda", "xAtomicRoguex",
    "SaltyPickle", "Sunny_Raven", "TheShadowDragon", "CyberSpark85", "stormpotato", "mightycobra", "TheSwiftSprout",
    "RapidRocket", "TheGrumpyShark", "TheLuckyRocket", "xQuantumBeanx", "TheEpicByte", "Shadow_Bandit",
    "epicsamurai", "Jolly_Gecko", "LazySPARK", "TheToxicByte", "Frosty_Hawk", "xGlitchCactusx", "Mighty_Phantom",
    "EpicRIDER", "xRetroWolfx", "FrostyRider", "TheSaltyPebble", "darkbyte", "Rapid_Tiger", "PolarSniper",
    "RapidFALCON", "LuckyBolt7", "TheSaltyPickle", "xSavageBadgerx", "ToxicCOMET", "xFuzzyPiratex", "FunkyYETI",
    "RapidPotato44", "TheDizzyPhantom", "Swift_Lynx", "Quantum_Cactus", "CosmicDragon", "ShadowPANDA",
    "rapidsprout", "xPixelPicklex",
};
} // namespace

// The function and the table above share a name. Inside the class a bare Names means this
// function, so the table is reached with a leading ::, which also finds what the unnamed namespace
// holds. Without it std::begin would be given the function and the code would not compile.
const std::vector<std::string>& DefaultPseudonyms::Names() {
    // A function-local static is built when control first gets here, and only once even if several
    // threads arrive together. The range comes from the array's own bounds, so a tag can be added
    // or removed without updating a count. Nothing filters duplicates: a tag entered twice is
    // listed twice.
    static const std::vector<std::string> names(std::begin(::Names), std::end(::Names));
    // The reference stays good until static objects are destroyed at exit, and being const it
    // gives callers no way to change the shared list.
    return names;
}

// Each call builds a separate pool object over the same tags and returns it by value. It also
// builds the list if nobody has asked for it yet.
Quokka::Pattern::Random::PseudoPool DefaultPseudonyms::MakePool() {
    return Quokka::Pattern::Random::PseudoPool("PseudoPool", Names());
}
