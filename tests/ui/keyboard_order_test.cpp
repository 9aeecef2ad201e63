#include "resources/dialog_templates.h"
#include "ui/dialog_window.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tavrel {

namespace {

// The main window as it reads: the search row, the character list, kills,
// defeats and gold, the character group column by column, then the bottom
// band from the character's items and spells to the party's caravan.
const std::vector<int> kReadingOrder{
    1221, 1222, 1223, 1224,                                     // search row
    1061, 1249,                                                 // character list, Sync values
    1240, 1242, 1231,                                           // kills, defeats, gold
    1054, 1056, 1226, 1227, 1229, 1228, 1230, 1070,             // name, class, LV to EXP
    1232, 1233, 1234, 1235, 1236, 1237, 1238, 1239,             // ATT to MOV
    1057, 2070, 2074, 1058, 2071, 2075, 1059, 2072, 2076, 1060, // items
    2073, 2077,                                                 //
    2062, 2066, 2063, 2067, 2064, 2068, 2065, 2069,             // spells and levels
    1064, 1065,                                                 // caravan
};

class KeyboardOrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window_.show();
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        window_.control(kReadingOrder.front())->setFocus();
    }

    // The controls that one key press after another gives the focus to.
    std::vector<int> Walk(Qt::KeyboardModifiers modifiers)
    {
        std::vector<int> visited;
        for (std::size_t i = 0; i < kReadingOrder.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            visited.push_back(QApplication::focusWidget()->objectName().toInt());
        }
        return visited;
    }

    DialogWindow window_{*FindDialogTemplate(kMainDialogTemplate)};
};

TEST_F(KeyboardOrderTest, TabFollowsTheLayoutAndComesBackToTheSearchName)
{
    std::vector<int> expected(kReadingOrder.begin() + 1, kReadingOrder.end());
    expected.push_back(kReadingOrder.front());
    EXPECT_EQ(Walk(Qt::NoModifier), expected);
}

TEST_F(KeyboardOrderTest, ShiftTabWalksTheSameWayBack)
{
    std::vector<int> expected(kReadingOrder.rbegin(), kReadingOrder.rend());
    EXPECT_EQ(Walk(Qt::ShiftModifier), expected);
}

TEST_F(KeyboardOrderTest, TabSkipsDisabledControls)
{
    for (int id : {1249, 1240, 1242, 1064, 1065})
        window_.enableControl(id, false);
    std::vector<int> expected;
    std::ranges::copy_if(kReadingOrder, std::back_inserter(expected), [](int id) {
        return id != 1249 && id != 1240 && id != 1242 && id != 1064 && id != 1065;
    });
    std::rotate(expected.begin(), expected.begin() + 1, expected.end());
    const std::vector<int> walked = Walk(Qt::NoModifier);
    EXPECT_EQ(std::vector<int>(walked.begin(), walked.begin() + long(expected.size())), expected);
}

} // namespace

} // namespace tavrel
