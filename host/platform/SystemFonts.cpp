/*
 * Asks fontconfig for the font nearest to a family name and returns its file, warning when another
 * family was chosen.
 */
#include "host/platform/SystemFonts.h"

#include "host/core/Log.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace host {

std::string SystemFonts::Find(std::string_view family) {
    static FcConfig* config = nullptr;
    static bool loaded = false;
    if (!loaded) {
        // Set before loading, so a failed load is not tried again and later calls return an empty
        // path.
        loaded = true;
        config = FcInitLoadConfigAndFonts();
        // Gives the configuration back at exit, so leak checkers see only real leaks.
        if (config)
            std::atexit([] {
                FcConfigDestroy(config);
                FcFini();
            });
    }
    if (!config) return {};
    std::string name(family);
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (!pattern) return {};
    // Both substitutions must come before FcFontMatch: they add the configured aliases and the
    // defaults that matching needs.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string path;
    if (match) {
        FcChar8* file = nullptr;
        // The string belongs to `match`, so it is copied into `path` before the match is
        // destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        FcChar8* matchedFamily = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch && matchedFamily &&
            name != reinterpret_cast<const char*>(matchedFamily))
            Log::Warning("The font " + name + " is not installed; using " +
                         reinterpret_cast<const char*>(matchedFamily));
        FcPatternDestroy(match);
    }
    // The pattern is ours to free whether or not a match was found.
    FcPatternDestroy(pattern);
    return path;
}

} // namespace host
