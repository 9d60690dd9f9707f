// Exports fuzzed images with fuzzed unit choices and separators: nothing may read
// outside the image, overflow or misbehave, and the file must consist of whole
// CR LF lines.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/user_dialogs.h"
#include "export/csv_export.h"
#include "fuzz_image.h"
#include "settings/ini_access.h"
#include "settings/language_texts.h"

using namespace quellon;

namespace {

// Missing texts are counted, never shown.
class SilentDialogs : public UserDialogs {
public:
    Answer ShowMessage(const std::string&, const std::string&, Icon, Buttons) override {
        ++messages;
        return Answer::Ok;
    }
    std::optional<QString> OpenFileDialog(const std::string&) override { return std::nullopt; }
    std::optional<QString> SaveFileDialog(const std::string&) override { return std::nullopt; }
    int messages = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    // Unit indices from -1 to one past each list, and a separator byte.
    CsvExportOptions options;
    options.Units = {data[0] % 9 - 1, (data[0] / 9) % 5 - 1, data[1] % 4 - 1,
                     (data[1] / 4) % 8 - 1};
    options.DecimalSeparator = static_cast<char>(data[2]);
    const DeviceImageArray& image = fuzz::FuzzImage(data + 3, size - 3);

    SilentDialogs dialogs;
    const IniAccess ini(dialogs);
    const LanguageTexts texts(ini, QStringLiteral(QUELLON_FUZZ_LANGUAGE_FILE));
    std::size_t lastPosition = 0;
    const std::string csv = BuildCsv(image, options, texts, [&](std::size_t p) {
        if (p <= lastPosition || p > kDeviceDataBytes) {
            std::abort();
        }
        lastPosition = p;
    });
    if (!csv.empty() && !csv.ends_with("\r\n\r\n")) {
        std::abort();
    }
    return 0;
}
