/*
 * Tests the capture overlay's toolbar and property bar through AnnotationFixture, here named Bars.
 * The tests cover button placement and tips, hover feedback, which mouse buttons count as clicks,
 * when the property bar toggles, and where the bar sits and how it is laid out. They also cover
 * the palette, the font-size controls, and the copy, save, cancelled save, failed save and exit
 * paths that close or keep the overlay. moveOver and pressAndRelease deliver events synchronously
 * with QApplication::sendEvent; click, drag, picture and the region constants come from the
 * fixture.
 */
#include "support/AnnotationFixture.h"

#include "capture/BarWidget.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <vector>

namespace {

using Bars = AnnotationFixture;

// A move with no buttons held, at a local point inside the widget by default.
void moveOver(QWidget* widget, QPoint at = {2, 2}) {
    QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The press carries the button among the held buttons; the release holds none, as a real click
// does.
void pressAndRelease(QWidget* widget, Qt::MouseButton button) {
    const QPointF at(3, 3);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

TEST_F(Bars, Toolbar_ButtonsSitAtTheirPlacesWithToolNames) {
    struct Button {
        int index;
        const char* tip;
        int left;
    };
    // Indexes are ToolbarButton values. Neighbouring buttons are 24 or 25 pixels apart, with wider
    // gaps between groups: 81 to 113 and 163 to 193.
    const Button buttons[] = {
        {7, "添加矩形", 7},  {6, "添加椎圆", 32},  {5, "添加文字", 57},
        {4, "添加箭头", 81}, {0, "撤销", 113},     {8, "重做", 138},
        {2, "保存", 163},    {3, "退出截屏", 193}, {1, "复制退出", 218},
    };
    // The toolbar is 241x26, and every button is 16x16 at y = 5.
    EXPECT_EQ(toolbar().size(), QSize(241, 26));
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.tip);
        const auto button = toolbar().button(static_cast<capture::ToolbarButton>(b.index));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.tip));
        EXPECT_EQ(button->geometry(), QRect(b.left, 5, 16, 16));
    }
}

TEST_F(Bars, Toolbar_HoverSquareFollowsPointerAndBackgroundClearsIt) {
    // Moving straight from exit to ellipse must clear exit's square.
    moveOver(toolbar().button(kExit));
    moveOver(toolbar().button(kEllipse));
    for (int i = 0; i < capture::kToolbarButtonCount; ++i) {
        const auto button = static_cast<capture::ToolbarButton>(i);
        EXPECT_EQ(toolbar().hoverSquareShown(button), button == kEllipse) << i;
    }
    // (100,1) lies on the toolbar's own background.
    moveOver(&toolbar(), {100, 1});
    for (int i = 0; i < capture::kToolbarButtonCount; ++i) {
        EXPECT_FALSE(toolbar().hoverSquareShown(static_cast<capture::ToolbarButton>(i))) << i;
    }
    EXPECT_EQ(services.pointer.current(), platform::PointerShape::Arrow);
}

TEST_F(Bars, ButtonClick_TakesLeftButtonOnly) {
    // A right-button click must not pick the tool.
    pressAndRelease(toolbar().button(kEllipse), Qt::RightButton);
    EXPECT_FALSE(overlay->state().annotation.toolActive);
    pressAndRelease(toolbar().button(kEllipse), Qt::LeftButton);
    EXPECT_TRUE(overlay->state().annotation.toolActive);
    EXPECT_EQ(overlay->state().annotation.tool, capture::Tool::Ellipse);
    EXPECT_EQ(overlay->state().annotation.lastButton, kEllipse);
}

TEST_F(Bars, PropertyBar_ToggleFollowsPreviousClick) {
    struct Sequence {
        const char* name;
        std::vector<capture::ToolbarButton> clicks;
        std::vector<bool> shownAfter;
    };
    const Sequence sequences[] = {
        {"same tool three times", {kRectangle, kRectangle, kRectangle}, {true, false, true}},
        {"tool A then tool B", {kRectangle, kText, kArrow}, {true, true, true}},
        {"tool A, undo, tool A", {kEllipse, kUndo, kEllipse}, {true, true, true}},
        {"hidden by a second click, then another tool",
         {kArrow, kArrow, kText},
         {true, false, true}},
    };
    for (const auto& s : sequences) {
        SCOPED_TRACE(s.name);
        // SetUp is run again, so each sequence starts from a fresh overlay.
        SetUp();
        // One annotation first, so that undo steps back rather than
        // cancelling the region.
        click(kRectangle);
        // The second rectangle click toggles the bar off; the loop below then starts with the bar
        // hidden.
        drag({150, 120}, {160, 130});
        click(kRectangle);
        ASSERT_TRUE(propertyBar().isHidden());
        // lastButton is set to undo, so the first click in each sequence counts as a new choice.
        overlay->state().annotation.lastButton = kUndo;
        for (std::size_t i = 0; i < s.clicks.size(); ++i) {
            click(s.clicks[i]);
            EXPECT_EQ(!propertyBar().isHidden(), s.shownAfter[i]) << "after click " << i;
        }
        EXPECT_TRUE(overlay->state().annotation.toolActive);
    }
}

TEST_F(Bars, PropertyBar_LayoutDependsOnTool) {
    toolbar().move(200, 300);
    click(kText);
    // A 241-wide bar with the font panel before the colours, 3 pixels under the toolbar: 300 + 26
    // + 3 = 329.
    EXPECT_EQ(propertyBar().geometry(), QRect(200, 329, 241, 37));
    EXPECT_FALSE(propertyBar().fontPanel()->isHidden());
    EXPECT_EQ(propertyBar().colorPanel()->x(), 79);
    click(kArrow);
    // Without text the font panel is hidden and the bar shrinks to 166, colours moving to x = 4.
    EXPECT_EQ(propertyBar().geometry(), QRect(200, 329, 166, 37));
    EXPECT_TRUE(propertyBar().fontPanel()->isHidden());
    EXPECT_EQ(propertyBar().colorPanel()->x(), 4);
}

TEST_F(Bars, PropertyBar_GoesAboveToolbarWithoutRoomBelow) {
    // The bar needs 3 + 37 1/3 px under the toolbar: 41 px are enough, 40 are
    // not, although the widget itself is 37 whole pixels high.
    const int screenHeight = overlay->height();
    struct Case {
        int roomBelowToolbar;
        bool below;
    };
    for (const Case c : {Case{41, true}, Case{40, false}, Case{39, false}}) {
        SCOPED_TRACE(testing::Message() << c.roomBelowToolbar << " px under the toolbar");
        // Puts the toolbar exactly roomBelowToolbar pixels above the screen's bottom.
        const int toolbarTop = screenHeight - 26 - c.roomBelowToolbar;
        toolbar().move(10, toolbarTop);
        // Hidden first, so the click shows the bar instead of toggling it off.
        propertyBar().hide();
        click(kEllipse);
        // Above means 37 for the bar plus 3 of gap: with 40 px below, the bar sits at toolbarTop -
        // 40.
        EXPECT_EQ(propertyBar().y(), c.below ? toolbarTop + 26 + 3 : toolbarTop - 37 - 3);
    }
}

TEST_F(Bars, Palette_ReleaseWithAnyButtonSetsColour) {
    const std::pair<int, QRgb> swatches[] = {
        {0, qRgb(0, 0, 0)},       {2, qRgb(192, 0, 0)},  {7, qRgb(0, 128, 128)},
        {8, qRgb(255, 255, 255)}, {13, qRgb(0, 0, 255)}, {15, qRgb(0, 255, 255)},
    };
    // The swatch shows the choice and the overlay draws with it.
    auto chosen = [this] {
        EXPECT_EQ(propertyBar().shownColor(), overlay->state().annotation.color);
        return overlay->state().annotation.color;
    };
    // The starting colour is red.
    EXPECT_EQ(chosen(), qRgb(255, 0, 0)) << "red to start with";
    for (auto button : {Qt::LeftButton, Qt::RightButton}) {
        for (const auto& [index, color] : swatches) {
            pressAndRelease(propertyBar().swatch(index), button);
            EXPECT_EQ(chosen(), color) << index;
        }
    }
    // The current swatch only shows the choice: clicking it keeps the last colour, cyan from
    // swatch 15.
    pressAndRelease(propertyBar().swatch(capture::PropertyBar::kCurrentSwatch), Qt::LeftButton);
    EXPECT_EQ(chosen(), qRgb(0, 255, 255));
}

TEST_F(Bars, Palette_HoverFrames) {
    // Lists the swatches whose hover frame is on, lowest index first.
    auto framed = [this] {
        std::vector<int> indices;
        for (int i = 0; i < capture::PropertyBar::kSwatchCount; ++i) {
            if (propertyBar().swatchFramed(i)) {
                indices.push_back(i);
            }
        }
        return indices;
    };
    moveOver(propertyBar().swatch(3));
    moveOver(propertyBar().swatch(11)); // straight from swatch to swatch
    // Moving from swatch to swatch leaves the first frame on; both stay framed.
    EXPECT_EQ(framed(), (std::vector<int>{3, 11}));
    // Moving over the colour panel's background clears every frame.
    moveOver(propertyBar().colorPanel(), {30, 28});
    EXPECT_TRUE(framed().empty());
    moveOver(propertyBar().swatch(5));
    moveOver(propertyBar().swatch(capture::PropertyBar::kCurrentSwatch));
    // Moving onto the current swatch after swatch 5 leaves no frame either.
    EXPECT_TRUE(framed().empty());
}

TEST_F(Bars, FontSize_FacesAndListChoice) {
    moveOver(propertyBar().dropDownButton());
    EXPECT_EQ(propertyBar().comboFace(), capture::PropertyBar::ComboFace::Hover);
    moveOver(propertyBar().fontPanel(), {1, 1});
    EXPECT_EQ(propertyBar().comboFace(), capture::PropertyBar::ComboFace::Normal);
    EXPECT_EQ(propertyBar().textSizeEdit()->text(), QStringLiteral("11"));
    QComboBox* list = propertyBar().textSizeList();
    QStringList sizes;
    for (int i = 0; i < list->count(); ++i) {
        sizes << list->itemText(i);
    }
    // The list offers these sizes, with 11 in the edit to start.
    EXPECT_EQ(sizes.join(','), QStringLiteral("6,8,9,10,11,12,14,18,20"));
    list->setCurrentIndex(6);
    // setCurrentIndex does not emit activated, so it is emitted as a user's pick would be; index 6
    // is "14".
    emit list->activated(6);
    EXPECT_EQ(propertyBar().textSizeEdit()->text(), QStringLiteral("14"));
}

TEST_F(Bars, ToggleDropDown_TogglesTheList) {
    // The overlay is shown so the list's popup can become visible.
    overlay->show();
    click(kText);
    QComboBox* list = propertyBar().textSizeList();
    capture::PropertyBar::toggleDropDown(list);
    EXPECT_TRUE(list->view()->isVisible());
    capture::PropertyBar::toggleDropDown(list);
    EXPECT_FALSE(list->view()->isVisible());
    // Pressing the drop-down button gives it the pressed face and opens the list.
    propertyBar().pressDropDownButton();
    EXPECT_EQ(propertyBar().comboFace(), capture::PropertyBar::ComboFace::Pressed);
    EXPECT_TRUE(list->view()->isVisible());
    // Closes the popup, so no window stays open after the test.
    list->hidePopup();
}

TEST_F(Bars, CopyExit_LeavesExactlyTheAnnotatedRegionOnClipboard) {
    QSignalSpy closed(overlay.get(), &capture::CaptureOverlay::closed);
    click(kRectangle);
    drag({150, 120}, {250, 200});
    // The expected region is read after the drag, so it includes the rectangle.
    const QImage expected = picture().copy(kLeft, kTop, kWidth, kHeight);
    click(kCopyExit);
    EXPECT_EQ(countDifferences(services.clipboard.image(), expected), 0);
    // Copy and exit hides both bars and closes the overlay once.
    EXPECT_TRUE(propertyBar().isHidden());
    EXPECT_TRUE(toolbar().isHidden());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(Bars, Save_WritesTheAnnotatedRegionAndCloses) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("region.png"));
    // The fake dialog answers with this path at its next question.
    services.fileDialogs.answers.push_back(file);
    QSignalSpy closed(overlay.get(), &capture::CaptureOverlay::closed);
    click(kArrow);
    drag({150, 120}, {250, 200});
    const QImage expected = picture().copy(kLeft, kTop, kWidth, kHeight);
    click(kSave);
    EXPECT_EQ(countDifferences(QImage(file), expected), 0);
    EXPECT_EQ(closed.count(), 1);
    // A saved region does not go to the clipboard.
    EXPECT_TRUE(services.clipboard.image().isNull()) << "a saved region leaves the clipboard";
}

TEST_F(Bars, SaveCancelled_ClosesAndKeepsRegionOnClipboard) {
    QSignalSpy closed(overlay.get(), &capture::CaptureOverlay::closed);
    click(kText); // property bar shown: it is shown again for the dialog
    // No answer stands for a cancelled dialog.
    services.fileDialogs.answers.push_back(std::nullopt);
    click(kSave);
    // Shown again after the copy, and left so by the closing overlay.
    const bool barsShownAgain = !toolbar().isHidden() && !propertyBar().isHidden() &&
                                overlay->controls().regionOutline.visible();
    EXPECT_TRUE(barsShownAgain);
    // With no drag the clipboard holds the region of the original screen.
    EXPECT_EQ(
        countDifferences(services.clipboard.image(), original.copy(kLeft, kTop, kWidth, kHeight)),
        0);
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(Bars, SaveFailed_KeepsTheOverlayItsRegionAndItsAnnotationsForAnotherTry) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("region.png"));
    // The first answer names a folder that does not exist, so saving fails; the second answer is a
    // valid path.
    services.fileDialogs.answers.push_back(folder.filePath(QStringLiteral("missing/region.png")));
    services.fileDialogs.answers.push_back(file);
    QSignalSpy closed(overlay.get(), &capture::CaptureOverlay::closed);
    click(kArrow);
    drag({150, 120}, {250, 200});
    const QImage expected = picture().copy(kLeft, kTop, kWidth, kHeight);
    auto& controls = overlay->controls();

    click(kSave);
    ASSERT_EQ(services.messages.shown.size(), 1u);
    // The failure message carries the error number text.
    EXPECT_TRUE(services.messages.shown[0].text.contains(QStringLiteral("错误号: 76")));
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(controls.regionOutline.visible());
    EXPECT_TRUE(controls.sizeLabel.visible());
    for (const auto& handle : controls.handleBoxes) {
        EXPECT_TRUE(handle.visible());
    }
    EXPECT_FALSE(toolbar().isHidden());
    // The region keeps its place and size for the next try.
    EXPECT_EQ(QRectF(controls.regionOutline.left(), controls.regionOutline.top(),
                     controls.regionOutline.width(), controls.regionOutline.height()),
              QRectF(kLeft, kTop, kWidth, kHeight));
    // The annotation is still in the picture.
    EXPECT_EQ(countDifferences(picture().copy(kLeft, kTop, kWidth, kHeight), expected), 0);

    // The second save takes the second queued answer and succeeds.
    click(kSave);
    EXPECT_EQ(countDifferences(QImage(file), expected), 0);
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(Bars, ExitButton_ClosesWithoutTouchingClipboard) {
    QSignalSpy closed(overlay.get(), &capture::CaptureOverlay::closed);
    click(kExit);
    EXPECT_EQ(closed.count(), 1);
    // Exit closes once and writes nothing to the clipboard.
    EXPECT_EQ(services.clipboard.writes(), 0);
}

} // namespace
