/*
 * Drives a Command button with mouse, focus, poll and key input and checks its state, the face it
 * paints, how often it paints and how often it clicks. A table of single steps comes first: each
 * row forces a state, applies one input and compares the outcome. Tests on a button that is not
 * shown cover its start and its disabled form. The rest use a shown, active window, where the
 * hover poll reads whatever widget the test last named. State and face are checked apart because
 * one state can show different faces.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <optional>

#include "CommandFixture.h"

namespace {

using State = Command::ButtonState;

// The Poll inputs set what the fake probe reports and call the timer's handler directly, so no row
// has to wait for the 100 ms timer.
enum class Input { Move, Enter, LeftDown, LeftUp, RightDown, RightUp, MiddleUp, FocusIn, FocusOut,
                   PollOutside, PollOverWindow, PollOverCaption, PollOverButton };

struct Transition {
  const char* name;
  State from;
  // Written into bMouseDown before the input, to stand for a left button that is already held.
  bool mouseDown;
  Input input;
  State to;
  std::optional<Face> painted;  // nothing: no repaint at all
  bool click;
};

// Events go straight to the button through sendEvent, so the table needs neither a shown window
// nor a real change of focus.
void Apply(ButtonHost& host, Input input) {
  switch (input) {
    case Input::Move: host.Move(); break;
    case Input::Enter: host.Enter(); break;
    case Input::LeftDown: host.Send(QEvent::MouseButtonPress, Qt::LeftButton); break;
    case Input::LeftUp: host.Send(QEvent::MouseButtonRelease, Qt::LeftButton); break;
    case Input::RightDown: host.Send(QEvent::MouseButtonPress, Qt::RightButton); break;
    case Input::RightUp: host.Send(QEvent::MouseButtonRelease, Qt::RightButton); break;
    case Input::MiddleUp: host.Send(QEvent::MouseButtonRelease, Qt::MiddleButton); break;
    case Input::FocusIn: host.Focus(QEvent::FocusIn); break;
    case Input::FocusOut: host.Focus(QEvent::FocusOut); break;
    case Input::PollOutside: host.PollWithPointerOver(nullptr); break;
    case Input::PollOverWindow: host.PollWithPointerOver(&host.window); break;
    case Input::PollOverCaption: host.PollWithPointerOver(host.button->LblMsg); break;
    case Input::PollOverButton: host.PollWithPointerOver(host.button); break;
  }
}

constexpr State kNone = Command::bsNone;
constexpr State kNormal = Command::bsNormal;
constexpr State kHigh = Command::bsHighLight;
constexpr State kSel = Command::bsSelected;
constexpr State kHighSel = Command::bsHighLightSelect;

// Selected is the state in which a release does not click; left up from None, Normal, HighLight or
// HighLightSelect does. Moves, enters and polls over the button lead from Normal to HighLight and
// from Selected to HighLightSelect, but not out of Selected while the left button is held, so a
// press dragged off and back ends without a click. The face need not match the state: left up in
// HighLight keeps the state but paints Normal, and focus arriving in HighLight paints Pressed.
const Transition kTransitions[] = {
    {"move over a normal button", kNormal, false, Input::Move, kHigh, Face::HighLight, false},
    {"move over a focused button", kSel, false, Input::Move, kHighSel, Face::HighLight, false},
    {"move back while held", kSel, true, Input::Move, kSel, std::nullopt, false},
    {"move while highlighted", kHigh, false, Input::Move, kHigh, std::nullopt, false},
    {"move while highlight-selected", kHighSel, false, Input::Move, kHighSel, std::nullopt, false},
    {"move before Initialize", kNone, false, Input::Move, kNone, std::nullopt, false},
    // The pointer arriving with an enter event and no move (a compositor's enter alone).
    {"enter over a normal button", kNormal, false, Input::Enter, kHigh, Face::HighLight, false},
    {"enter over a focused button", kSel, false, Input::Enter, kHighSel, Face::HighLight, false},
    {"enter back while held", kSel, true, Input::Enter, kSel, std::nullopt, false},
    {"enter while highlighted", kHigh, false, Input::Enter, kHigh, std::nullopt, false},
    {"enter before Initialize", kNone, false, Input::Enter, kNone, std::nullopt, false},
    {"poll: pointer gone from highlight", kHigh, false, Input::PollOutside, kNormal, Face::Normal, false},
    {"poll: pointer gone from highlight-selected", kHighSel, false, Input::PollOutside, kSel, Face::Selected, false},
    {"poll: pointer over the containing window", kHigh, false, Input::PollOverWindow, kNormal, Face::Normal, false},
    {"poll: pointer over the caption", kHigh, false, Input::PollOverCaption, kHigh, std::nullopt, false},
    {"poll: pointer over the button", kHighSel, false, Input::PollOverButton, kHighSel, std::nullopt, false},
    {"poll: nothing to leave", kSel, false, Input::PollOutside, kSel, std::nullopt, false},
    // The poll sees a pointer that arrived without a move (a dialog closed under it).
    {"poll: pointer over a normal button", kNormal, false, Input::PollOverButton, kHigh, Face::HighLight, false},
    {"poll: pointer over a focused button", kSel, false, Input::PollOverCaption, kHighSel, Face::HighLight, false},
    {"poll: pointer back over while held", kSel, true, Input::PollOverButton, kSel, std::nullopt, false},
    {"left down", kNormal, false, Input::LeftDown, kNormal, Face::Pressed, false},
    {"left down when focused", kSel, false, Input::LeftDown, kSel, Face::Pressed, false},
    {"left up highlighted", kHigh, true, Input::LeftUp, kHigh, Face::Normal, true},
    {"left up highlight-selected", kHighSel, true, Input::LeftUp, kHighSel, Face::HighLight, true},
    {"left up normal, pointer outside", kNormal, true, Input::LeftUp, kNormal, std::nullopt, true},
    {"left up before Initialize", kNone, true, Input::LeftUp, kNone, std::nullopt, true},
    {"left up selected", kSel, true, Input::LeftUp, kSel, std::nullopt, false},
    {"right down", kHigh, false, Input::RightDown, kHigh, std::nullopt, false},
    {"right up highlighted", kHigh, false, Input::RightUp, kHigh, std::nullopt, true},
    {"middle up normal", kNormal, false, Input::MiddleUp, kNormal, std::nullopt, true},
    {"right up selected", kSel, false, Input::RightUp, kSel, std::nullopt, false},
    {"focus in", kNormal, false, Input::FocusIn, kSel, Face::Selected, false},
    {"focus in before Initialize", kNone, false, Input::FocusIn, kSel, Face::Selected, false},
    {"focus in highlight-selected", kHighSel, false, Input::FocusIn, kSel, Face::Selected, false},
    {"focus in under the pointer", kHigh, false, Input::FocusIn, kHighSel, Face::Pressed, false},
    {"focus out", kSel, false, Input::FocusOut, kNormal, Face::Normal, false},
    {"focus out before Initialize", kNone, false, Input::FocusOut, kNormal, Face::Normal, false},
    {"focus out normal", kNormal, false, Input::FocusOut, kNormal, std::nullopt, false},
};

TEST(CommandStates, TransitionTable) {
  for (const Transition& row : kTransitions) {
    SCOPED_TRACE(row.name);
    // A new button for each row, so that no state or paint count carries over from the row before.
    ButtonHost host;
    host.Start();
    Command& button = *host.button;
    // Must follow Start: Initialize sets the state to bsNormal and would overwrite the row's.
    button.bytState = row.from;
    button.bMouseDown = row.mouseDown ? Command::kTrue : Command::kFalse;
    QSignalSpy clicks(&button, &Command::Click);
    // Taken after the set-up, so that just the paints caused by the input are counted.
    const std::uint64_t paintsBefore = button.FacePaintCount();

    Apply(host, row.input);

    EXPECT_EQ(button.bytState, row.to);
    // Asks whether the row names a face at all, not which one: Face::Normal has the value 0 and
    // still calls for exactly one paint.
    if (row.painted) {
      EXPECT_EQ(button.FacePaintCount(), paintsBefore + 1);
      EXPECT_EQ(FaceOf(button.FaceImage()), *row.painted);
    } else {
      EXPECT_EQ(button.FacePaintCount(), paintsBefore);
    }
    EXPECT_EQ(clicks.count(), row.click ? 1 : 0);
  }
}

// The right button's release comes while the left one is held and must leave the flag set; the
// left button's own release clears it.
TEST(CommandStates, LeftButtonTracksMouseDown) {
  ButtonHost host;
  host.Start();
  host.Send(QEvent::MouseButtonPress, Qt::LeftButton);
  EXPECT_EQ(host.button->bMouseDown, Command::kTrue);
  host.Send(QEvent::MouseButtonRelease, Qt::RightButton);
  EXPECT_EQ(host.button->bMouseDown, Command::kTrue);
  host.Send(QEvent::MouseButtonRelease, Qt::LeftButton);
  EXPECT_EQ(host.button->bMouseDown, Command::kFalse);
}

// The host's constructor calls neither ReadProperties nor Initialize, so the button still has its
// initial values: the poll timer knows its interval but is stopped.
TEST(CommandStates, NewButtonIsIdleUntilInitialize) {
  ButtonHost host;
  const Command& button = *host.button;
  EXPECT_EQ(button.bytState, Command::bsNone);
  EXPECT_EQ(button.bEnabled, Command::kFalse);
  EXPECT_EQ(button.bMouseDown, Command::kFalse);
  EXPECT_EQ(button.bytFirstRun, 0);
  EXPECT_EQ(button.bInvert, Command::kFalse);
  EXPECT_FALSE(button.TmrMouse.isActive());
  EXPECT_EQ(button.TmrMouse.interval(), 100);
  EXPECT_EQ(button.Caption(), QStringLiteral("Command"));
  // The host has resized its button to 53 x 25, so the default size is read from a new one. At 15
  // twips to the pixel, 1755 / 15 = 117 and 420 / 15 = 28.
  EXPECT_EQ(Command().size(), QSize(117, 28));  // 1755 x 420 twips
}

TEST(CommandStates, InitializeStartsThePollWithoutPainting) {
  for (const bool enabled : {true, false}) {
    ButtonHost host;
    host.button->ReadProperties(PropertyBag());
    host.button->bEnabled = enabled ? Command::kTrue : Command::kFalse;
    // Read between ReadProperties and Initialize, so that a paint made while reading the
    // properties is not counted against Initialize.
    const std::uint64_t paints = host.button->FacePaintCount();
    host.button->Initialize();
    EXPECT_EQ(host.button->bytState, Command::bsNormal);
    EXPECT_TRUE(host.button->TmrMouse.isActive());
    EXPECT_EQ(host.button->TmrMouse.interval(), 100);
    EXPECT_EQ(host.button->FacePaintCount(), paints);
  }
}

TEST(CommandStates, DisabledButtonIgnoresInputAndResumesFromItsState) {
  ButtonHost host;
  host.Start();
  Command& button = *host.button;
  // A state that input would change if it got through: PollOutside alone takes an enabled button
  // from HighLight to Normal.
  button.bytState = Command::bsHighLight;
  button.SetEnabled(false);
  EXPECT_EQ(FaceOf(button.FaceImage()), Face::Disable);
  QSignalSpy clicks(&button, &Command::Click);
  // Counted from after the disabled face has been painted, so the inputs below must add nothing.
  const std::uint64_t paints = button.FacePaintCount();
  for (const Input input : {Input::Move, Input::Enter, Input::LeftDown, Input::LeftUp, Input::RightUp,
                            Input::FocusIn, Input::FocusOut, Input::PollOutside}) {
    Apply(host, input);
  }
  EXPECT_EQ(button.bytState, Command::bsHighLight);
  EXPECT_EQ(button.bMouseDown, Command::kFalse);
  EXPECT_EQ(button.FacePaintCount(), paints);
  EXPECT_EQ(clicks.count(), 0);

  button.SetEnabled(true);
  // Enabling paints the Normal face although the state is still bsHighLight; the poll below then
  // finds the pointer gone and brings the state to bsNormal.
  EXPECT_EQ(FaceOf(button.FaceImage()), Face::Normal);
  EXPECT_EQ(button.bytState, Command::bsHighLight);
  host.PollWithPointerOver(nullptr);
  EXPECT_EQ(button.bytState, Command::bsNormal);
}

// GoogleTest makes a new fixture object for each test, so every test gets its own window and
// button.
class CommandWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.Start();
    // Show() returns false if the window does not become active. A fatal failure here makes
    // GoogleTest skip the test body, whose focus checks need an active window.
    ASSERT_TRUE(host.Show());
    // The focus is on the other control and the pointer off the button, so each test starts with
    // neither hover nor focus.
    ASSERT_EQ(host.button->bytState, Command::bsNormal);
  }
  ButtonHost host;
};

TEST_F(CommandWindowTest, UsualClickThenLeaveAndReturn) {
  Command& button = *host.button;
  QSignalSpy clicks(&button, &Command::Click);
  QTest::mouseMove(&button, QPoint(20, 12));
  EXPECT_EQ(button.bytState, Command::bsHighLight);
  EXPECT_EQ(FaceOf(button.FaceImage()), Face::HighLight);

  // The left press also brings the focus, which takes HighLight to HighLightSelect as in the
  // table's "focus in under the pointer" row.
  QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
  EXPECT_TRUE(button.hasFocus());
  EXPECT_EQ(button.bytState, Command::bsHighLightSelect);
  EXPECT_EQ(FaceOf(button.FaceImage()), Face::Pressed);
  EXPECT_FALSE(LightAtTop(button.FaceImage()));  // focus came under the pointer: inverted

  QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
  EXPECT_EQ(button.bytState, Command::bsHighLightSelect);
  EXPECT_EQ(FaceOf(button.FaceImage()), Face::HighLight);
  EXPECT_EQ(clicks.count(), 1);

  // Leaving and coming back over the focused button: HighLightSelect, upright as Selected was.
  QTest::mouseMove(&host.window, QPoint(150, 70));
  // The fake probe does not follow QTest's moves: it must be told what lies under the pointer
  // before the poll can see it leave.
  host.PollWithPointerOver(&host.window);
  ASSERT_EQ(button.bytState, Command::bsSelected);
  QTest::mouseMove(&button, QPoint(21, 12));
  EXPECT_EQ(button.bytState, Command::bsHighLightSelect);
  EXPECT_EQ(FaceOf(button.FaceImage()), Face::HighLight);
  EXPECT_TRUE(LightAtTop(button.FaceImage()));
}

// The pointer leaves the window straight from over the button (onto another window, the
// desktop): the window's leave event ends the hover at once, and polls that still read the
// last position inside (all a Wayland client knows) leave it ended until the pointer is back.
TEST_F(CommandWindowTest, LeavingTheWindowEndsTheHoverWhateverThePollReads) {
  Command& button = *host.button;
  struct Case {
    const char* name;
    bool focused;
    Command::ButtonState after;
    Face face;
  };
  for (const Case& c : {Case{"not focused", false, Command::bsNormal, Face::Normal},
                        Case{"focused", true, Command::bsSelected, Face::Selected}}) {
    SCOPED_TRACE(c.name);
    if (c.focused) {
      // Focus comes before the pointer, so the button passes through Selected and the move then
      // paints HighLight. With the pointer already over it, the focus would paint Pressed.
      button.setFocus(Qt::TabFocusReason);
    }
    QTest::mouseMove(&button, QPoint(20, 12));
    ASSERT_EQ(button.bytState, c.focused ? Command::bsHighLightSelect : Command::bsHighLight);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&host.window, &leave);
    EXPECT_EQ(button.bytState, c.after);
    EXPECT_EQ(FaceOf(button.FaceImage()), c.face);
    host.PollWithPointerOver(&button);  // the stale position still names the button
    // In the table the same poll turns Normal into HighLight and Selected into HighLightSelect, so
    // an unchanged state here shows that the window's leave outweighs the probe.
    EXPECT_EQ(button.bytState, c.after);

    QEnterEvent enter(QPointF(20, 12), QPointF(30, 22), button.mapToGlobal(QPointF(20, 12)));
    QApplication::sendEvent(&host.window, &enter);
    // One pixel on from the last move at (20, 12), since a move to where the pointer already is
    // would not be delivered.
    QTest::mouseMove(&button, QPoint(21, 12));
    host.PollWithPointerOver(&button);
    EXPECT_EQ(button.bytState, c.focused ? Command::bsHighLightSelect : Command::bsHighLight);
    // Ends the hover, so that the next case starts without it and its move to (20, 12) is a new
    // position.
    QTest::mouseMove(&host.window, QPoint(150, 70));
    host.PollWithPointerOver(&host.window);
  }
}

// The pointer leaves the window from over the button and comes back onto it in one motion, as
// KWin tells it: a leave, then an enter with no move, and the click follows at once where the
// last move was, so that the toolkit makes no move for the press either. It clicks, focused or
// not. The enter and leave go to the window's native side, which picks the widget entered.
TEST_F(CommandWindowTest, ReturnToldByAnEnterAloneClicksAtOnce) {
  Command& button = *host.button;
  QWindow* window = host.window.windowHandle();
  // The native window exists because SetUp has already shown the widget.
  ASSERT_NE(window, nullptr);
  const QPoint local(20, 12);
  // The button sits at (10, 10) in the window, so (20, 12) on it becomes (30, 22).
  const QPointF inWindow = button.mapTo(&host.window, QPointF(local));
  for (const bool focused : {false, true}) {
    SCOPED_TRACE(focused ? "focused" : "not focused");
    if (focused) {
      button.setFocus(Qt::TabFocusReason);
    }
    QTest::mouseMove(&button, local);
    ASSERT_EQ(button.bytState, focused ? Command::bsHighLightSelect : Command::bsHighLight);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window, &leave);
    ASSERT_EQ(button.bytState, focused ? Command::bsSelected : Command::bsNormal);
    QEnterEvent enter(inWindow, inWindow, window->mapToGlobal(inWindow));
    QApplication::sendEvent(window, &enter);
    EXPECT_EQ(button.bytState, focused ? Command::bsHighLightSelect : Command::bsHighLight);
    EXPECT_EQ(FaceOf(button.FaceImage()), Face::HighLight);

    QSignalSpy clicks(&button, &Command::Click);
    // The click depends on the hover set by the enter. Without it the focused pass would still be
    // in Selected, and in the other pass the press would bring the focus and lead from Normal to
    // Selected; a release in Selected does not click.
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, local);
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, local);
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseMove(&host.window, QPoint(150, 70));
    host.PollWithPointerOver(&host.window);
  }
}

TEST_F(CommandWindowTest, DraggingOffAndBackRaisesNoClick) {
  Command& button = *host.button;
  QSignalSpy clicks(&button, &Command::Click);
  QTest::mouseMove(&button, QPoint(20, 12));
  QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
  QTest::mouseMove(&host.window, QPoint(150, 70));
  // Leaving drops HighLightSelect to Selected. The left button has not been released, so
  // bMouseDown stays set and keeps the return below from highlighting the button again.
  host.PollWithPointerOver(&host.window);
  EXPECT_EQ(button.bytState, Command::bsSelected);
  EXPECT_EQ(FaceOf(button.FaceImage()), Face::Selected);

  QTest::mouseMove(&button, QPoint(20, 12));  // back over, still held
  host.PollWithPointerOver(&button);
  EXPECT_EQ(button.bytState, Command::bsSelected);
  // The pointer is over the button, yet the state is Selected, where a release raises no click.
  QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
  EXPECT_EQ(clicks.count(), 0);
}

TEST_F(CommandWindowTest, RightClickTakesNoFocusAndClicksFromOutside) {
  Command& button = *host.button;
  QSignalSpy clicks(&button, &Command::Click);
  QTest::mouseMove(&button, QPoint(20, 12));
  const std::uint64_t paints = button.FacePaintCount();
  QTest::mousePress(&button, Qt::RightButton, Qt::NoModifier, QPoint(20, 12));
  // Without focus the state falls back to Normal, not Selected, when the pointer leaves. That is
  // why the release below clicks while a dragged left press does not.
  EXPECT_FALSE(button.hasFocus());
  EXPECT_EQ(button.bytState, Command::bsHighLight);
  EXPECT_EQ(button.FacePaintCount(), paints);
  QTest::mouseMove(&host.window, QPoint(150, 70));
  host.PollWithPointerOver(&host.window);
  EXPECT_EQ(button.bytState, Command::bsNormal);
  // The position is in the button's own coordinates and far outside its 53 x 25 pixels; the state
  // decides about the click, not the position.
  QTest::mouseRelease(&button, Qt::RightButton, Qt::NoModifier, QPoint(150, 70));
  EXPECT_EQ(clicks.count(), 1);
}

TEST_F(CommandWindowTest, CaptionActsAsTheButton) {
  Command& button = *host.button;
  QSignalSpy clicks(&button, &Command::Click);
  // Positions here are the caption's own. Input aimed at the label must change the button's state,
  // mouse flag and click count just as input on the bare face does.
  QTest::mouseMove(button.LblMsg, QPoint(10, 5));
  EXPECT_EQ(button.bytState, Command::bsHighLight);
  QTest::mousePress(button.LblMsg, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
  EXPECT_EQ(button.bMouseDown, Command::kTrue);
  QTest::mouseRelease(button.LblMsg, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
  EXPECT_EQ(clicks.count(), 1);
}

TEST_F(CommandWindowTest, SpaceAndEnterPressTheFocusedButtonAndClickOnRelease) {
  Command& button = *host.button;
  struct Case {
    Qt::Key key;
    bool pointerOver;
    // The face after the release follows from the state: Selected paints Selected, HighLightSelect
    // paints HighLight.
    Face after;
  };
  const Case cases[] = {{Qt::Key_Space, false, Face::Selected},
                        {Qt::Key_Return, false, Face::Selected},
                        {Qt::Key_Enter, true, Face::HighLight}};  // HighLightSelect reads as HighLight
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    button.setFocus();
    ASSERT_TRUE(button.hasFocus());
    if (c.pointerOver) {
      QTest::mouseMove(&button, QPoint(20, 12));
    }
    // Kept to show that a key press and release change the face for a while but end in the same
    // state.
    const Command::ButtonState state = button.bytState;
    ASSERT_EQ(state, c.pointerOver ? Command::bsHighLightSelect : Command::bsSelected);
    QSignalSpy clicks(&button, &Command::Click);
    QTest::keyPress(&button, c.key);
    EXPECT_EQ(FaceOf(button.FaceImage()), Face::Pressed);
    EXPECT_EQ(clicks.count(), 0) << "the click comes with the release";
    // A held key repeats its press: no second press, no click.
    QKeyEvent repeat(QEvent::KeyPress, c.key, Qt::NoModifier, QString(), true);
    // Sent by hand because QTest::keyPress does not make repeats; the final true in the event
    // marks it as one.
    QApplication::sendEvent(&button, &repeat);
    QTest::keyRelease(&button, c.key);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(button.bytState, state);
    EXPECT_EQ(FaceOf(button.FaceImage()), c.after);
    QTest::mouseMove(&host.window, QPoint(150, 70));
    host.PollWithPointerOver(&host.window);
  }
}

TEST_F(CommandWindowTest, OtherKeysAndADisabledButtonDoNothing) {
  Command& button = *host.button;
  button.setFocus();
  ASSERT_TRUE(button.hasFocus());
  QSignalSpy clicks(&button, &Command::Click);
  const std::uint64_t paints = button.FacePaintCount();
  for (const Qt::Key key : {Qt::Key_A, Qt::Key_Escape, Qt::Key_Down}) {
    QTest::keyClick(&button, key);
  }
  EXPECT_EQ(button.FacePaintCount(), paints);
  // This clears the button's own flag and leaves the widget enabled for Qt, so the button itself
  // has to ignore the key.
  button.SetEnabled(false);
  // A second count is needed because going disabled paints the face.
  const std::uint64_t disabledPaints = button.FacePaintCount();
  QTest::keyClick(&button, Qt::Key_Space);
  EXPECT_EQ(button.FacePaintCount(), disabledPaints);
  EXPECT_EQ(clicks.count(), 0);
}

TEST_F(CommandWindowTest, FocusLeavingWhileTheKeyIsHeldCancelsTheClick) {
  Command& button = *host.button;
  button.setFocus();
  QSignalSpy clicks(&button, &Command::Click);
  QTest::keyPress(&button, Qt::Key_Space);
  // Sent to the button directly, without moving the real focus. The key release below still goes
  // to the button, which must by then have dropped the press.
  host.Focus(QEvent::FocusOut);
  EXPECT_EQ(FaceOf(button.FaceImage()), Face::Normal);
  QTest::keyRelease(&button, Qt::Key_Space);
  EXPECT_EQ(clicks.count(), 0);
}

}  // namespace
