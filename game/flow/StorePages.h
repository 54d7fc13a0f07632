#pragma once
// The two store pages the main menu opens: the maker's other games and this
// game's own page (to rate it). They are configuration, read from
// config/store.json under the assets folder:
//   {"moreGames": "https://...", "rate": "https://..."}
// Only http and https addresses are taken; anything else is reported once and
// that page stays closed.
#include <string>

class StorePages {
public:
    std::string moreGames;
    std::string rate;

    // Reads the configuration; on a problem, an error line naming it and empty pages.
    static StorePages Load();
    // Parses the file's text; "" or the reason it was refused.
    static std::string Parse(const std::string& text, StorePages& out);
};
