// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/numbered_key.h"

namespace quellon {

std::string NumberedKey(std::string_view prefix, int n) {
    std::string key(prefix);
    if (n >= 0) {
        key.push_back(' ');
    }
    key += std::to_string(n);
    return key;
}

}  // namespace quellon
