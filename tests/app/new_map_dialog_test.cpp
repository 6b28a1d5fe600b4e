// The new-map dialog driven through its real widgets while the editor's own
// dialog loop runs.

#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/command_ids.h"
#include "app/new_map_dialog.h"
#include "app/ui_ids.h"
#include "document/map_document.h"
#include "editor_fixture.h"
#include "shell/gui.h"
#include "shell/qt_access.h"
#include "shell/ui_script.h"
#include "tests/support/allocation_faults.h"

namespace {

using Steps = std::shared_ptr<std::vector<std::function<void()>>>;

// Runs the first remaining step, then schedules the rest from the toolkit's
// event loop. Each scheduled call owns the list; nothing owns itself, so the
// steps are freed once they have run.
void runRemainingSteps(Steps remaining)
{
    // An empty list ends the chain, so the last scheduled call returns and drops its copy of the
    // shared pointer, which frees the list.
    if (remaining->empty()) {
        return;
    }
    // The step is copied and taken off the front before it runs, so the call scheduled afterwards
    // starts with the following step.
    std::function<void()> step = remaining->front();
    remaining->erase(remaining->begin());
    step();
    // A zero delay runs the next step only once the toolkit's loop has handled what this step
    // queued (key presses, clicks). The lambda holds the pointer by value, which keeps the list
    // alive until then.
    QTimer::singleShot(0, [remaining] { runRemainingSteps(remaining); });
}

// Runs the steps one after the other, each from the toolkit's event loop once
// the editor has handled what the previous step caused.
void runDialogSteps(std::vector<std::function<void()>> steps)
{
    Steps remaining = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
    // The hook starts the chain when the dialog shows. It holds its own copy of the pointer, so
    // the list lives at least as long as the hook is set.
    setDialogShownHook([remaining] { runRemainingSteps(remaining); });
}

void typeInto(QWidget* widget, const char* text)
{
    QTest::keyClicks(widget, text);
}

void retype(WidgetId spin, const char* text)
{
    // Selecting everything and pressing Backspace empties the field first, so the typed digits
    // replace the value rather than join it: a width of 12 retyped as "37" reads 37, not 1237.
    QLineEdit* field = dialogSpinTextField(spin);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

QRect geometryOf(WidgetId id)
{
    return dialogWidget(id)->geometry();
}

// Types "b", 37 x 23 into the next new-map dialog and presses "Ok" while the
// first grid of that size cannot be allocated; expects the message about it.
void scriptNewMapWhoseGridsCannotBeAllocated()
{
    runDialogSteps({
        [] { typeInto(dialogWidget(kNameField), "b"); },
        [] { retype(kWidthSpin, "37"); },
        [] { retype(kHeightSpin, "23"); },
        [] {
            // One grid of 37 x 23 cells of 4 bytes is 3404 bytes. It is armed only in this last
            // step, so no allocation made while typing takes the failure.
            failNextAllocationOf(37 * 23 * sizeof(std::int32_t));
            QTest::mouseClick(dialogWidget(kOkButton), Qt::LeftButton);
        },
    });
    // The answer is scripted before the command is sent, because the editor asks while the command
    // runs.
    expectMessageBox("CreateMap() error", "Can't create map.", MessageButtons::Ok, MessageAnswer::Ok);
}

}  // namespace

TEST_F(EditorTest, OkIsEnabledExactlyWhileTheNameIsNotEmpty)
{
    startEditor();
    std::vector<bool> okEnabled;
    auto recordOk = [&okEnabled] { okEnabled.push_back(dialogWidget(kOkButton)->isEnabled()); };
    // Each recordOk step runs after the toolkit has handled the edit before it, so the four
    // readings follow the field's contents in order.
    runDialogSteps({
        recordOk,
        [] { typeInto(dialogWidget(kNameField), "x"); },
        recordOk,
        [] { QTest::keyClick(dialogWidget(kNameField), Qt::Key_Backspace); },
        recordOk,
        [] { typeInto(dialogWidget(kNameField), "   "); },
        recordOk,
        [] { QTest::mouseClick(dialogWidget(kOkButton), Qt::LeftButton); },
    });
    sendCommand(kCommandNew);
    // An empty field gives false, "x" gives true, Backspace back to empty gives false, and three
    // spaces give true. Only an empty name disables Ok; a blank one does not.
    EXPECT_EQ(okEnabled, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(gDocumentState, DocumentState::Saved);
    EXPECT_EQ(gDocument.name, "   ");
    EXPECT_EQ(gDocument.width, 12);
    EXPECT_EQ(gDocument.height, 8);
    // The main window is enabled again once the dialog has closed.
    EXPECT_TRUE(mainWindowWidget()->isEnabled());
}

TEST_F(EditorTest, SpinBoxesKeepTheLastValidValue)
{
    startEditor();
    runDialogSteps({
        [] { typeInto(dialogWidget(kNameField), "m"); },
        [] { retype(kWidthSpin, "300"); },
        [] { retype(kHeightSpin, "7"); },
        [] { QTest::mouseClick(dialogSpinArrow(kHeightSpin, true), Qt::LeftButton); },
        [] { QTest::mouseClick(dialogWidget(kOkButton), Qt::LeftButton); },
    });
    sendCommand(kCommandNew);
    EXPECT_EQ(gDocument.name, "m");
    EXPECT_EQ(gDocument.width, 12);
    // The width typed as 300 is not kept, so it stays at 12. A height of 9 after one arrow click
    // means the typed 7 was not kept either, and the arrow went up from 8.
    EXPECT_EQ(gDocument.height, 9);
}

TEST_F(EditorTest, AnnulerLeavesTheDocumentAsItWas)
{
    writeMap("map/a.map", "a", 20, 10, 2);
    startEditor("map/a.map");
    runDialogSteps({
        [] { typeInto(dialogWidget(kNameField), "other"); },
        [] { retype(kWidthSpin, "40"); },
        [] { QTest::mouseClick(dialogWidget(kCancelButton), Qt::LeftButton); },
    });
    sendCommand(kCommandNew);
    // Cancel after typing a name and a width leaves the open map's state, name, size and cells
    // untouched.
    EXPECT_EQ(gDocumentState, DocumentState::Saved);
    EXPECT_EQ(gDocument.name, "a");
    EXPECT_EQ(gDocument.width, 20);
    EXPECT_EQ(gDocument.tiles.at(19, 9), 2);
    EXPECT_TRUE(mainWindowWidget()->isEnabled());
}

TEST_F(EditorTest, DialogHasItsTitleSizeAndWidgets)
{
    startEditor();
    QString title;
    QSize size;
    std::vector<QRect> geometries;
    bool mainEnabled = true;
    bool dialogEnabled = false;
    // Everything is read inside a step while the dialog is up, because the dialog is gone by the
    // time sendCommand returns.
    runDialogSteps({
        [&] {
            title = dialogWindow()->windowTitle();
            size = dialogWindow()->size();
            mainEnabled = mainWindowWidget()->isEnabled();
            dialogEnabled = dialogWindow()->isEnabled();
            for (WidgetId id : {kNameField, kWidthSpin, kHeightSpin, kOkButton, kCancelButton}) {
                geometries.push_back(geometryOf(id));
            }
        },
        [] { QTest::mouseClick(dialogWidget(kCancelButton), Qt::LeftButton); },
    });
    sendCommand(kCommandNew);
    EXPECT_EQ(title.toStdString(), "Nouvelle carte");
    EXPECT_EQ(size, QSize(293, 79));
    // While the dialog shows, the main window is disabled and the dialog itself is not.
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(dialogEnabled);
    EXPECT_EQ(geometries, (std::vector<QRect>{QRect(6, 16, 192, 20), QRect(51, 54, 40, 20),
                                              QRect(141, 54, 40, 20), QRect(204, 1, 88, 24),
                                              QRect(204, 26, 88, 24)}));
    // Without a map open, a cancelled dialog leaves the editor with no map.
    EXPECT_EQ(gDocumentState, DocumentState::NoMap);
}

TEST_F(EditorTest, MapThatCannotBeAllocatedLeavesTheOpenMapAndSaysSo)
{
    writeMap("map/a.map", "a", 20, 10, 2);
    startEditor("map/a.map");
    scriptNewMapWhoseGridsCannotBeAllocated();
    sendCommand(kCommandNew);
    failNextAllocationOf(0);
    EXPECT_EQ(gDocumentState, DocumentState::Saved);
    EXPECT_EQ(gDocument.name, "a");
    EXPECT_EQ(gDocument.path, "map/a.map");
    EXPECT_EQ(gDocument.width, 20);
    EXPECT_EQ(gDocument.height, 10);
    EXPECT_EQ(gDocument.tiles.at(19, 9), 2);
    // The view shows the same map again, and the editor takes input.
    EXPECT_EQ(canvasWidget(kMapCanvas)->size(), QSize(160, 80));
    EXPECT_TRUE(mainWindowWidget()->isEnabled());
    EXPECT_TRUE(menuItemEnabled(kCommandSaveAs));
}

TEST_F(EditorTest, MapThatCannotBeAllocatedWithNoMapOpenLeavesNone)
{
    startEditor();
    scriptNewMapWhoseGridsCannotBeAllocated();
    sendCommand(kCommandNew);
    failNextAllocationOf(0);
    EXPECT_EQ(gDocumentState, DocumentState::NoMap);
    EXPECT_FALSE(canvasExists(kMapCanvas));
    // With no map, Save as stays disabled.
    EXPECT_FALSE(menuItemEnabled(kCommandSaveAs));
    EXPECT_TRUE(mainWindowWidget()->isEnabled());
}
