// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "settings/language_texts.h"

namespace quellon {

// Language texts looked up once each for the run of one operation (an export, a
// listing), missing ones included: a damaged image can hold thousands of blocks,
// and a missing text is reported once, not once per block. The operations run
// without a break, so the language cannot change in between.
class CachedTexts {
public:
    explicit CachedTexts(const LanguageTexts& texts) : texts_(texts) {}

    const std::string& Text(std::string_view section, std::string_view key);
    const std::string& Csv(std::string_view key) { return Text("csv", key); }
    const std::string& System(std::string_view key) { return Text("system", key); }

private:
    const LanguageTexts& texts_;
    std::map<std::pair<std::string, std::string>, std::string, std::less<>> found_;
};

}  // namespace quellon
