/*
 * Tests for the dialog templates and for the DialogWindow built from them. The template tests
 * check bounds, accessible names, unique identifiers and overlaps. Built windows are checked for
 * widgets found by decimal identifier, label texts, and geometry derived from dialog units and the
 * window's font. The tests also check that pictures are decoded at their shown device-pixel size
 * and drawn for the default font, which edits are hidden, the default button, and check box text
 * wrapping.
 */
#include "resources/dialog_templates.h"

#include "tests/ui/ui_test_helpers.h"
#include "ui/dialog_window.h"

#include <QFontMetrics>
#include <QImageReader>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tavrel {

namespace {

using namespace Qt::StringLiterals;

// Template coordinates are in dialog units, not pixels; mapDialogRect converts them.
QRect DialogUnits(const ControlTemplate &control)
{
    return QRect(control.x, control.y, control.w, control.h);
}

QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// A missing template records a failure and returns a static empty template, so the caller still
// gets a reference and iterates no controls.
const DialogTemplate &Template(int id)
{
    const DialogTemplate *dialog = FindDialogTemplate(id);
    EXPECT_NE(dialog, nullptr) << id;
    static const DialogTemplate kNone;
    return dialog ? *dialog : kNone;
}

TEST(DialogTemplatesTest, EveryTemplateIsWellFormed)
{
    for (const DialogTemplate &dialog : DialogTemplates()) {
        SCOPED_TRACE(dialog.id);
        // The client area starts at 0, 0 in dialog units, the same origin the control coordinates
        // use.
        const QRect client(0, 0, dialog.width, dialog.height);
        std::set<int> ids;
        for (const ControlTemplate &control : dialog.controls) {
            SCOPED_TRACE(control.id);
            EXPECT_TRUE(client.contains(DialogUnits(control))) << "inside the dialog";
            EXPECT_FALSE(control.text.empty() && control.accessible.empty())
                << "a screen reader needs a name";
            // Static controls share kStaticId, so only the other identifiers must be unique.
            if (control.id != kStaticId) {
                EXPECT_TRUE(ids.insert(control.id).second) << "identifiers are unique";
            }
        }
    }
}

TEST(DialogTemplatesTest, MainWindowControlsOverlapOnlyInsideTheirGroups)
{
    const auto controls = Template(kMainDialogTemplate).controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const QRect a = DialogUnits(controls[i]);
            const QRect b = DialogUnits(controls[j]);
            // Two controls may overlap only when one of them is a group box that wholly contains
            // the other.
            const bool nested = (controls[i].kind == ControlKind::GroupBox && a.contains(b)) ||
                                (controls[j].kind == ControlKind::GroupBox && b.contains(a));
            EXPECT_TRUE(!a.intersects(b) || nested)
                << Latin1(controls[i].text).toStdString() << " " << controls[i].id << " and "
                << Latin1(controls[j].text).toStdString() << " " << controls[j].id;
        }
    }
}

TEST(DialogTemplatesTest, MainWindowHasEveryControlByIdentifier)
{
    const DialogTemplate &dialog = Template(kMainDialogTemplate);
    DialogWindow window(dialog);
    int identified = 0;
    for (const ControlTemplate &control : dialog.controls) {
        if (control.id == kStaticId)
            continue;
        ++identified;
        // Each identified control's object name is its identifier in decimal.
        const auto *widget = window.findChild<QWidget *>(QString::number(control.id));
        ASSERT_NE(widget, nullptr) << control.id;
        EXPECT_EQ(widget, window.control(control.id));
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << control.id;
    }
    // 1221-1224, 1061, 1249, 1056, 1054, 16 number edits, 1231, 4 item lists, 8 flags,
    // 8 magic lists, 1064, 1065 and the picture.
    EXPECT_EQ(identified, 48);
    EXPECT_EQ(window.control(1227)->accessibleName(), u"HP maximum"_s);
    EXPECT_EQ(window.control(2071)->accessibleName(), u"Equipped, item slot 2"_s);
    EXPECT_EQ(window.control(2068)->accessibleName(), u"Spell level 3"_s);
}

TEST(DialogTemplatesTest, MainWindowShowsTheLabelsOfItsControls)
{
    const std::multiset<QString> expected{
        u"Enter the name of your main character(same case)"_s,
        u"Character"_s,
        u"Character"_s,
        u"Name:"_s,
        u"Class:"_s,
        u"LV"_s,
        u"HP"_s,
        u"MP"_s,
        u"EXP"_s,
        u"Base / Modified"_s,
        u"ATT"_s,
        u"DEF"_s,
        u"AGI"_s,
        u"MOV"_s,
        u"Kills:"_s,
        u"Defeat:"_s,
        u"Gold"_s,
        u"Caravan Inventory"_s,
        u"List"_s,
        u"Set To"_s,
        u"Magic"_s,
        u"Item"_s,
    };
    std::multiset<QString> shown;
    int slashes = 0;
    for (const ControlTemplate &control : Template(kMainDialogTemplate).controls) {
        if (control.id != kStaticId)
            continue;
        // The six " / " separators are counted apart from the labels because they are identical.
        if (control.text == " / ")
            ++slashes;
        else if (!control.text.empty())
            shown.insert(Latin1(control.text));
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(slashes, 6) << "HP, MP and the four statistics";

    DialogWindow window(Template(kMainDialogTemplate));
    const std::pair<int, QString> texts[]{
        {1222, u"Search"_s},      {1223, u"Continue"_s}, {1224, u"Add Offset"_s},
        {1249, u"Sync values"_s}, {2070, u"Equipped"_s}, {2073, u"Equipped"_s},
        {2074, u"Cracked"_s},     {2077, u"Cracked"_s},
    };
    for (const auto &[id, text] : texts)
        EXPECT_EQ(window.text(id), text) << id;
}

TEST(DialogTemplatesTest, DialogUnitsFollowTheDialogFont)
{
    DialogWindow window(Template(kMainDialogTemplate));
    const QFontMetrics metrics(window.font());
    EXPECT_EQ(window.font().pointSize(), 8);
    const int alphabet =
        metrics.horizontalAdvance(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s);
    // The integer divisions happen before conversion to double. An alphabet 364 pixels wide gives
    // 364 / 26 = 14, then (14 + 1) / 2 = 7.
    const double baseX = (alphabet / 26 + 1) / 2;
    const double baseY = metrics.height();
    // Horizontal dialog units are a quarter of baseX, and vertical units an eighth of baseY.
    const auto pixels = [&](double units, double base, double per) {
        return qRound(units * base / per);
    };
    const QRect expected(pixels(220, baseX, 4), pixels(5, baseY, 8), pixels(118, baseX, 4),
                         pixels(226, baseY, 8));
    EXPECT_EQ(window.control(1063)->geometry(), expected);
    EXPECT_EQ(window.mapDialogRect(QRect(220, 5, 118, 226)), expected);

    // The control's parent is the client area, whose size is the template's 342 by 241 units.
    const QWidget *client = window.control(1063)->parentWidget();
    EXPECT_EQ(client->size(), QSize(pixels(342, baseX, 4), pixels(241, baseY, 8)));
}

TEST(DialogTemplatesTest, PicturesAndIconLoad)
{
    for (const DialogTemplate &dialog : DialogTemplates()) {
        SCOPED_TRACE(dialog.id);
        DialogWindow window(dialog);
        EXPECT_FALSE(window.windowIcon().isNull());
        for (const QLabel *label : window.findChildren<QLabel *>()) {
            // Every label with no text must show a picture, except control 1096.
            if (label->text().isEmpty() && label->objectName() != u"1096"_s) {
                EXPECT_FALSE(label->pixmap().isNull()) << label->accessibleName().toStdString();
            }
        }
    }
}

// Each picture control of each dialog, with the label that shows it.
template <typename Check> void ForEachPicture(Check check)
{
    for (const DialogTemplate &dialog : DialogTemplates()) {
        DialogWindow window(dialog);
        for (const ControlTemplate &control : dialog.controls) {
            if (control.kind != ControlKind::Picture)
                continue;
            SCOPED_TRACE(testing::Message() << dialog.id << ", picture " << control.picture);
            // The label showing a picture is found by matching its geometry to the control's
            // converted frame.
            const QRect frame = window.mapDialogRect(DialogUnits(control));
            const auto labels = window.findChildren<QLabel *>();
            const auto found = std::ranges::find_if(
                labels, [&](const QLabel *label) { return label->geometry() == frame; });
            ASSERT_NE(found, labels.end());
            check(window, control, **found);
        }
    }
}

// Decoded at the size it is shown, in device pixels, and no larger.
TEST(DialogTemplatesTest, PicturesFillTheirFramesPixelForPixel)
{
    ForEachPicture([](const DialogWindow &, const ControlTemplate &, const QLabel &label) {
        const QPixmap picture = label.pixmap();
        // The pixmap's logical size matches the label, and its pixel count is that size times the
        // device pixel ratio.
        EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(label.contentsRect().size()));
        EXPECT_EQ(picture.size(), label.contentsRect().size() * label.devicePixelRatio());
    });
}

// The renditions are drawn for the default dialog font: with it, no picture
// is scaled after decoding.
TEST(DialogTemplatesTest, PictureRenditionsAreDrawnForTheDefaultFont)
{
    ForEachPicture(
        [](const DialogWindow &window, const ControlTemplate &control, const QLabel &label) {
            // The stored renditions only match when 4 by 8 dialog units come to 7 by 13 pixels.
            if (window.mapDialogRect(QRect(0, 0, 4, 8)).size() != QSize(7, 13))
                GTEST_SKIP() << "dialog units of another font";
            const QString path = u":/images/%1"_s.arg(control.picture);
            // Each picture has a 1x rendition and an @2x rendition at twice the frame size.
            EXPECT_EQ(QImageReader(path + u".png"_s).size(), label.contentsRect().size());
            EXPECT_EQ(QImageReader(path + u"@2x.png"_s).size(), label.contentsRect().size() * 2);
        });
}

TEST(DialogTemplatesTest, UnknownValuesHidesItsLastEdits)
{
    DialogWindow window(Template(kUnknownValuesDialogTemplate));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Edits 1250 to 1264 are shown and 1265 to 1273 are hidden.
    for (int id = 1250; id <= 1273; ++id)
        EXPECT_EQ(window.control(id)->isVisible(), id <= 1264) << id;
}

TEST(DialogTemplatesTest, DefaultButtonTakesEnter)
{
    for (int id : {kAboutDialogTemplate, kConfigDialogTemplate}) {
        SCOPED_TRACE(id);
        DialogWindow window(Template(id));
        CommandRecorder recorder(window);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Return must reach the default button, heard as a click on 1052.
        QTest::keyClick(&window, Qt::Key_Return);
        EXPECT_EQ(recorder.heard, (std::vector<Heard>{{1052, Notification::Clicked}}));
    }
}

TEST(DialogTemplatesTest, MultiLineCheckBoxesWrapToTheirWidth)
{
    DialogWindow window(Template(kConfigDialogTemplate));
    // Boxes 1183 and 1279 wrap onto several lines within their width, while 1180 stays on one
    // line.
    for (int id : {1183, 1279}) {
        const QWidget *box = window.control(id);
        EXPECT_TRUE(window.text(id).contains(u'\n')) << id;
        EXPECT_LE(box->sizeHint().width(), box->width()) << id;
    }
    EXPECT_EQ(window.text(1180), u"Auto load most recent file on startup"_s);
}

} // namespace

} // namespace tavrel
