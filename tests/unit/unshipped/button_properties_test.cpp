/*
 * Checks the button control's public surface: its Chinese type name and signal order, its starting
 * values, which setters announce a property change, how the property bag saves and restores
 * settings, when the picture strip is cut into faces, and how the caption, the transparency mask
 * and the focus rectangle show on its picture. Most cases build a ButtonControl over a fake screen
 * cursor, often through the fixture helpers that make a shown button and report which face it
 * displays, where -1 means no face. Results are read back through state(), Image(), mask() and
 * size().
 */
#include "common/PropertyBag.h"
#include "support/ButtonFixture.h"
#include "support/FakeScreenCursor.h"
#include "unshipped/Picture.h"
#include "unshipped/controls/ButtonControl.h"
#include "unshipped/controls/ControlUnits.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <type_traits>

using buttontest::shownFace;
using buttontest::solidStrip;
using common::PropertyBag;
using unshipped::Picture;
using unshipped::controls::ButtonControl;

namespace {

TEST(ButtonProperties, TypeAndEvents_ChineseNameAndTenEventsInDeclaredOrder) {
    // The Chinese alias must name the very same type, so code written against either name builds
    // one class.
    static_assert(std::is_same_v<unshipped::controls::按钮控件, ButtonControl>);
    const QMetaObject& meta = ButtonControl::staticMetaObject;
    // The type name is checked twice, once as class info read through the meta-object and once
    // through the static typeName(), so the two must stay equal.
    EXPECT_STREQ(meta.classInfo(meta.indexOfClassInfo("TypeName")).value(), "按钮控件");
    EXPECT_EQ(ButtonControl::typeName(), QStringLiteral("按钮控件"));
    const char* events[] = {
        "Click()",
        "MouseDown(qint16&,qint16&,float&,float&)",
        "KeyDown(qint16&,qint16&)",
        "KeyUP(qint16&,qint16&)",
        "KeyPress(qint16&)",
        "MouseUp(qint16&,qint16&,float&,float&)",
        "MouseMove(qint16&,qint16&,float&,float&)",
        "MouseOut()",
        "MouseOver()",
        "DBClick()",
    };
    // Each index must exceed the one before it, so the signals must be declared in the listed
    // order; starting from -1 lets a first signal at index 0 pass.
    int previous = -1;
    for (const char* event : events) {
        // Normalizing the signature matches the form the meta-object stores, so spacing or the
        // spelling of references cannot make the lookup miss.
        const int index = meta.indexOfSignal(QMetaObject::normalizedSignature(event));
        ASSERT_GE(index, 0) << event;
        EXPECT_GT(index, previous) << event;
        previous = index;
    }
}

TEST(ButtonProperties, NewControl_StartsEmptyWithAutoSizeOff) {
    fakes::ScreenCursor cursor;
    // A control with no further calls gives the baseline that the default-related tests below
    // compare against.
    ButtonControl control(cursor);
    EXPECT_FALSE(control.AutoSize());
    EXPECT_EQ(control.Style(), 0);
    EXPECT_FALSE(control.Value());
    EXPECT_EQ(control.Caption(), QString());
    EXPECT_TRUE(control.BackPicture().isNull());
    EXPECT_TRUE(control.Enabled());
    EXPECT_EQ(control.cBackStyle(), 1);
    EXPECT_EQ(control.cDrawMode(), 13);
    // No picture is set and the control has not been shown, so no strip has been cut.
    EXPECT_FALSE(control.state().FramesReady);
    // hwnd() hands back the control itself.
    EXPECT_EQ(control.hwnd(), &control);
}

TEST(ButtonProperties, Value_OnlyAToggleButtonTakesTrue) {
    struct Case {
        qint32 style;
        bool value;
        int face;
    };
    // Only Style 1 toggles; 2 keeps showing the first set of faces, and -1
    // cuts no face at all.
    const Case cases[] = {{0, false, 0}, {1, true, 4}, {2, false, 0}, {-1, false, -1}};
    fakes::ScreenCursor cursor;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        // Each case gets a fresh shown button, so a face left by one style cannot carry into the
        // next case.
        auto control = buttontest::shownButton(cursor, 1);
        control->setStyle(c.style);
        control->setValue(true);
        EXPECT_EQ(control->Value(), c.value);
        EXPECT_EQ(shownFace(*control), c.face);
    }
}

TEST(ButtonProperties, Writes_MarkTheirPropertyForTheBag) {
    struct Case {
        const char* mark;
        std::function<void(ButtonControl&)> write;
    };
    // Each setter is paired with the property name it must report; a null name marks a write that
    // must emit nothing.
    const Case cases[] = {
        {"cDrawMode", [](ButtonControl& c) { c.setCDrawMode(7); }},
        {"cFont", [](ButtonControl& c) { c.setCFont(QFont(QStringLiteral("宋体"), 12)); }},
        {"cForeColor", [](ButtonControl& c) { c.setCForeColor(0x0000ff); }},
        {"AutoSize", [](ButtonControl& c) { c.setAutoSize(true); }},
        {"Style", [](ButtonControl& c) { c.setStyle(1); }},
        {"BackPicture", [](ButtonControl& c) { c.setBackPicture(Picture(solidStrip(5))); }},
        {"Enabled", [](ButtonControl& c) { c.setEnabled(false); }},
        {"cBackStyle", [](ButtonControl& c) { c.setCBackStyle(0); }},
        {"Caption", [](ButtonControl& c) { c.setCaption(QStringLiteral("确定")); }},
        {nullptr, [](ButtonControl& c) { c.setValue(true); }},
    };
    fakes::ScreenCursor cursor;
    for (const Case& c : cases) {
        ButtonControl control(cursor);
        // The spy is attached before the write so that the single expected emission is counted.
        QSignalSpy marks(&control, &ButtonControl::PropertyChanged);
        c.write(control);
        if (c.mark == nullptr) {
            // Value is not among the saved properties, so changing it emits no PropertyChanged.
            EXPECT_EQ(marks.count(), 0) << "Value is not saved";
        } else {
            ASSERT_EQ(marks.count(), 1) << c.mark;
            // The signal's first argument carries the property name as a string.
            EXPECT_EQ(marks.at(0).at(0).toString(), QString::fromUtf8(c.mark));
        }
    }
}

TEST(ButtonProperties, Bag_RoundTripsEverySavedProperty) {
    fakes::ScreenCursor cursor;
    ButtonControl saved(cursor);
    const QFont font(QStringLiteral("宋体"), 14);
    // The strip gets an explicit HIMETRIC size of 2117 by 500, so the round trip must keep that
    // size and not one recomputed from pixels.
    const Picture strip(solidStrip(10), QSize(2117, 500));
    saved.setBackPicture(strip);
    saved.setEnabled(false);
    saved.setStyle(1);
    saved.setCBackStyle(0);
    saved.setCaption(QStringLiteral("确定"));
    // AutoSize is set to false explicitly because a bag without the key reads it back as true, so
    // the false has to be saved.
    saved.setAutoSize(false);
    saved.setCFont(font);
    saved.setCDrawMode(6);
    saved.setCForeColor(0x00123456);
    PropertyBag bag;
    saved.writeProperties(bag);

    PropertyBag reread;
    // Passing through contents() and setContents() serializes the bag, so the values must survive
    // that form and not merely sit in memory.
    ASSERT_TRUE(reread.setContents(bag.contents()));
    ButtonControl loaded(cursor);
    loaded.readProperties(reread);
    EXPECT_EQ(loaded.BackPicture().image(), strip.image());
    EXPECT_EQ(loaded.BackPicture().himetricSize(), QSize(2117, 500));
    EXPECT_FALSE(loaded.Enabled());
    EXPECT_EQ(loaded.Style(), 1);
    EXPECT_EQ(loaded.cBackStyle(), 0);
    EXPECT_EQ(loaded.Caption(), QStringLiteral("确定"));
    EXPECT_FALSE(loaded.AutoSize());
    EXPECT_EQ(loaded.cFont(), font);
    EXPECT_EQ(loaded.cDrawMode(), 6);
    EXPECT_EQ(loaded.cForeColor(), 0x00123456u);
}

TEST(ButtonProperties, Bag_MissingKeysReadAsDefaults) {
    fakes::ScreenCursor cursor;
    ButtonControl control(cursor);
    control.setCForeColor(0x00abcdef);
    control.setCDrawMode(9);
    const QFont font(QStringLiteral("宋体"), 16);
    control.setCFont(font);
    control.setCaption(QStringLiteral("旧"));
    control.setStyle(1);

    // An empty bag stands for a freshly placed control: every key is missing, so each property
    // falls back to its read default.
    control.readProperties(PropertyBag());
    EXPECT_TRUE(control.AutoSize()) << "a placed control sizes itself unless saved otherwise";
    EXPECT_TRUE(control.Enabled());
    EXPECT_EQ(control.cBackStyle(), 1);
    EXPECT_EQ(control.Caption(), QString());
    EXPECT_EQ(control.Style(), 0);
    EXPECT_TRUE(control.BackPicture().isNull());
    // These three default to what the surface has now.
    EXPECT_EQ(control.cForeColor(), 0x00abcdefu);
    EXPECT_EQ(control.cDrawMode(), 9);
    EXPECT_EQ(control.cFont(), font);
}

TEST(ButtonProperties, Bag_WriteLeavesOutDefaultsButAlwaysFontDrawModeAndForeColor) {
    fakes::ScreenCursor cursor;
    ButtonControl control(cursor);
    PropertyBag bag;
    // A fresh control leaves out every property that is still at its default.
    control.writeProperties(bag);
    for (const char* absent : {"BackPicture", "Enabled", "Style", "cBackStyle", "Caption"}) {
        EXPECT_FALSE(bag.contains(QString::fromUtf8(absent))) << absent;
    }
    for (const char* present : {"AutoSize", "cFont", "cDrawMode", "cForeColor"}) {
        EXPECT_TRUE(bag.contains(QString::fromUtf8(present))) << present;
    }
    // AutoSize is saved even when false, because an absent key would read back as true.
    EXPECT_FALSE(bag.readProperty(QStringLiteral("AutoSize")).toBool());
}

TEST(ButtonProperties, ReadProperties_CutsTheStripOnlyAtTheFirstShowing) {
    fakes::ScreenCursor cursor;
    PropertyBag bag;
    // Only BackPicture is in the bag, so AutoSize reads as true on load.
    bag.writeProperty(QStringLiteral("BackPicture"), Picture(solidStrip(5)).toVariant());
    ButtonControl control(cursor);
    control.resize(40, 30);
    control.readProperties(bag);
    // Reading the bag stores the picture without cutting it, and the size stays 40 by 30 until the
    // control is shown.
    EXPECT_FALSE(control.state().FramesReady);
    EXPECT_EQ(control.size(), QSize(40, 30));

    control.show();
    // Showing the control is what cuts the strip; with AutoSize on, the control takes the size of
    // one cell, 8 by 8.
    ASSERT_TRUE(control.state().FramesReady);
    EXPECT_EQ(control.size(), QSize(8, 8)) << "AutoSize read as True";
    EXPECT_EQ(shownFace(control), 0);
    EXPECT_EQ(control.state().ShownMarker, QStringLiteral("1"));
    // The cache key identifies the image data of the first cut, so an equal key after hiding and
    // showing proves that the strip was not cut again.
    const qint64 firstCut = control.state().Frames[0].image().cacheKey();
    control.hide();
    control.show();
    EXPECT_EQ(control.state().Frames[0].image().cacheKey(), firstCut);
}

TEST(ButtonProperties, Caption_CentredAndPressedOnePixelRightAndDown) {
    fakes::ScreenCursor cursor;
    ButtonControl control(cursor);
    control.resize(80, 40);
    control.setCForeColor(0x000000);
    control.setCaption(QStringLiteral("确定"));
    // The picture after action 0 is taken as the normal face and the one after action 2 as the
    // pressed face; both are converted to RGB32 so that their pixels compare in one format.
    control.cMouseAction(0, true);
    const QImage normal = control.Image().image().convertToFormat(QImage::Format_RGB32);
    control.cMouseAction(2, true);
    const QImage pressed = control.Image().image().convertToFormat(QImage::Format_RGB32);

    // The ink of the caption, found where the picture is not background.
    const QRgb background = normal.pixel(0, 0);
    QRect ink;
    for (int y = 0; y < normal.height(); ++y) {
        for (int x = 0; x < normal.width(); ++x) {
            if (normal.pixel(x, y) != background) {
                // Each pixel that differs widens the box, so ink ends as the smallest rectangle
                // holding every caption pixel.
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    ASSERT_FALSE(ink.isEmpty()) << "the caption is printed";
    // The centre of an 80 by 40 control is (40, 20); the tolerance allows for glyph shapes and
    // rounding.
    EXPECT_NEAR(ink.center().x(), 40, 3);
    EXPECT_NEAR(ink.center().y(), 20, 4);

    EXPECT_NE(pressed, normal);
    // The pressed picture's 79 by 39 area from (1, 1) must equal the normal picture's from (0, 0),
    // so everything moved one pixel right and down, and the last column and row fall off.
    EXPECT_EQ(pressed.copy(1, 1, 79, 39), normal.copy(0, 0, 79, 39));
}

TEST(ButtonProperties, TransparentStyle_OutlineFollowsFaceCutByMaskColour) {
    fakes::ScreenCursor cursor;
    ButtonControl control(cursor);
    // Cell 0 of the strip has its top-left quarter in the mask colour.
    QImage strip = solidStrip(5);
    // The mask colour is read from the control's own surface, so the painted quarter matches the
    // colour the control treats as transparent.
    const QColor mask = unshipped::controls::toQColor(control.surface().maskColor());
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            strip.setPixelColor(x, y, mask);
        }
    }
    control.resize(16, 16);
    control.setBackPicture(Picture(strip));
    // While cBackStyle is still 1 the control is opaque and keeps no mask.
    EXPECT_TRUE(control.mask().isEmpty()) << "an opaque control is not cut";

    // Switching cBackStyle to 0 builds the outline from face 0, and the region covers every pixel
    // that is not in the mask colour.
    control.setCBackStyle(0);
    // Stretched twice over, the cut quarter is 8 x 8.
    EXPECT_FALSE(control.mask().contains(QPoint(2, 2)));
    EXPECT_FALSE(control.mask().contains(QPoint(7, 7)));
    EXPECT_TRUE(control.mask().contains(QPoint(8, 2)));
    EXPECT_TRUE(control.mask().contains(QPoint(2, 8)));
    EXPECT_TRUE(control.mask().contains(QPoint(15, 15)));

    // AutoSize shrinks the control to the 8 by 8 cell, so the quarter is no longer stretched and
    // its edge falls between x 3 and x 4.
    control.setAutoSize(true);
    EXPECT_EQ(control.size(), QSize(8, 8));
    EXPECT_FALSE(control.mask().contains(QPoint(3, 3)));
    EXPECT_TRUE(control.mask().contains(QPoint(4, 3)));
}

TEST(ButtonProperties, FocusRect_DrawnTwiceLeavesThePictureAsItWas) {
    fakes::ScreenCursor cursor;
    auto control = buttontest::shownButton(cursor);
    const QImage before = control->Image().image();
    // One draw changes the picture and a second draw over the same rectangle restores it, so
    // drawing the focus rectangle is its own inverse.
    control->surface().drawFocusRect(QRect(3, 3, 34, 24));
    EXPECT_NE(control->Image().image(), before);
    control->surface().drawFocusRect(QRect(3, 3, 34, 24));
    EXPECT_EQ(control->Image().image(), before);
}

TEST(ButtonProperties, Style_KeptAsWrittenWhileTheCutStopsAtTwoSetsOfFaces) {
    // Style x 4 + 4 cells unbounded: the largest style would cut 8.6 billion.
    struct Case {
        qint32 style;
        size_t cells;
        int face;
    };
    // Negative styles cut nothing and show no face; style 0 cuts 4 cells, and every positive style
    // cuts 8, up to the largest qint32.
    const Case cases[] = {
        {std::numeric_limits<qint32>::min(), 0, -1}, {-1, 0, -1}, {0, 4, 0}, {1, 8, 0}, {2, 8, 0},
        {std::numeric_limits<qint32>::max(), 8, 0},
    };
    fakes::ScreenCursor cursor;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        auto written = buttontest::shownButton(cursor, c.style);
        // The style reads back exactly as written, even at the limits, while the number of cells
        // stays bounded.
        EXPECT_EQ(written->Style(), c.style);
        EXPECT_EQ(written->state().Frames.size(), c.cells);
        EXPECT_EQ(shownFace(*written), c.face);

        PropertyBag bag;
        // A style read from a bag must also come back unchanged, and a picture set afterwards must
        // cut as many cells as the shown button did.
        bag.writeProperty(QStringLiteral("Style"), c.style, 0);
        ButtonControl loaded(cursor);
        loaded.readProperties(bag);
        EXPECT_EQ(loaded.Style(), c.style);
        loaded.setBackPicture(Picture(solidStrip(10)));
        EXPECT_EQ(loaded.state().Frames.size(), c.cells);
    }
}

} // namespace
