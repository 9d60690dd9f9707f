// SPDX-License-Identifier: GPL-3.0-or-later
#include "series/cached_texts.h"

namespace quellon {

// Answers a repeated section and key from the map; returned references stay valid because later
// insertions never move a map's entries.
const std::string& CachedTexts::Text(std::string_view section, std::string_view key) {
    std::pair<std::string, std::string> id{section, key};
    if (const auto it = found_.find(id); it != found_.end()) {
        return it->second;
    }
    std::string text = texts_.Text(section, key);
    return found_.emplace(std::move(id), std::move(text)).first->second;
}

}  // namespace quellon
