// SPDX-License-Identifier: GPL-3.0-or-later
// Exports fuzzed images with fuzzed unit choices and separators: nothing may read
// outside the image, overflow or misbehave, and the file must consist of whole
// CR LF lines.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include <QFile>
#include <QTemporaryDir>

#include "export/csv_export.h"
#include "fuzz_image.h"
#include "fuzz_texts.h"
#include "settings/ini_access.h"
#include "settings/language_texts.h"
#include "settings/numbered_key.h"

using namespace quellon;

namespace {

// A language file with every key the export can ask for, so that lookups come
// from the export's own store of found texts and runs stay fast.
QString WriteLanguageFile() {
    std::string text = "[system]\r\ndate_sep=.\r\n";
    for (const char* prefix : {"flows", "speeds", "temps", "pressures"}) {
        for (int i = -1; i <= 8; ++i) {
            text += NumberedKey(prefix, i) + "=" + prefix + "\r\n";
        }
    }
    text += "[csv]\r\n";
    for (const char* key :
         {"header",       "messstelle",   "sensor",   "bereich", "durchmesser", "dm_unit",
          "glykol",       "gly_unit",     "messung",  "index",   "datum",       "zeit",
          "frequenz",     "fluss",        "speed",    "pt1000",  "pt100",       "mA020",
          "ma420",        "V010",         "pressure", "unit_f",  "glykoltyp 0", "glykoltyp 1",
          "sensor_other", "bereich_other"}) {
        text += std::string(key) + "=\"" + key + "\"\r\n";
    }
    for (int code = 0; code < 256; ++code) {
        text += NumberedKey("sensor", code) + "=s\r\n" + NumberedKey("bereich", code) + "=b\r\n";
    }
    static const QTemporaryDir kFolder;
    QString path = kFolder.filePath(QStringLiteral("texts.lng"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size())) {
        std::abort();
    }
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    // Unit indices from -1 to one past each list, and a separator byte.
    ValueOptions options;
    options.Units = {data[0] % 9 - 1, (data[0] / 9) % 5 - 1, data[1] % 4 - 1,
                     (data[1] / 4) % 8 - 1};
    options.DecimalSeparator = static_cast<char>(data[2]);
    const DeviceImageArray& image = fuzz::FuzzImage(data + 3, size - 3);

    fuzz::SilentDialogs dialogs;
    const IniAccess ini(dialogs);
    static const QString kLanguage = WriteLanguageFile();
    const LanguageTexts texts(ini, kLanguage);
    std::size_t lastPosition = 0;
    const std::string csv = BuildCsv(image, options, texts, [&](std::size_t p) {
        if (p <= lastPosition || p > kDeviceDataBytes) {
            std::abort();
        }
        lastPosition = p;
    });
    if (dialogs.Messages != 0 || (!csv.empty() && !csv.ends_with("\r\n\r\n"))) {
        std::abort();
    }
    return 0;
}
