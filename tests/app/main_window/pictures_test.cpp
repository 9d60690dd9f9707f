// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pictures are built in and drawable at the sizes their places
// are designed for.
#include <gtest/gtest.h>

#include <QSvgRenderer>

namespace quellon {
namespace {

// Runs one test per row of a picture table, loading the row's name as an SVG from the compiled-in
// resources and comparing its view box and default size with the row's width and height, so a new
// picture is checked only once it has a row here.
struct Picture {
    const char* Name;
    int Width;
    int Height;
};

void PrintTo(const Picture& c, std::ostream* os) {
    *os << c.Name;
}

const Picture kPictures[] = {
    {"logo", 357, 122},        {"about_logo", 198, 124},  {"instrument_in_use", 320, 171},
    {"instrument1", 440, 200}, {"instrument2", 440, 200}, {"instrument3", 440, 200},
    {"app_icon", 32, 32},      {"flag_de", 32, 32},       {"flag_uk", 32, 32},
    {"flag_nl", 32, 32},       {"icon_read", 32, 32},     {"icon_load", 32, 32},
    {"icon_save", 32, 32},     {"icon_csv", 32, 32},      {"icon_clock", 32, 32},
};

class PictureTest : public ::testing::TestWithParam<Picture> {};

TEST_P(PictureTest, IsAValidResourceOfItsSize) {
    const Picture& p = GetParam();
    const QSvgRenderer renderer(QStringLiteral(":/pictures/%1.svg").arg(QLatin1String(p.Name)));
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, p.Width, p.Height));
    EXPECT_EQ(renderer.defaultSize(), QSize(p.Width, p.Height));
}

// The picture's name becomes the test's name, so a Name may hold only letters, digits and
// underscores and must be unique in the table.
INSTANTIATE_TEST_SUITE_P(All, PictureTest, ::testing::ValuesIn(kPictures),
                         [](const auto& tested) { return std::string(tested.param.Name); });

}  // namespace
}  // namespace quellon
