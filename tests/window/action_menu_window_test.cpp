// "Bei Ablauf" in the real window menu: choosing each action there and in the window's radio
// buttons, what is greyed, what the status line says while idle, what the settings keep, and
// that switches reach the power layer.
#include <windows.h>

#include <string>
#include <vector>

#include "command_line/command_line.h"
#include "app/win/action_menu_win.h"
#include "tests/window/window_fixture_win.h"

namespace {

class ActionMenuTest : public WindowTest {
 protected:
  // The submenu "Bei Ablauf" of the window menu, filled as it is when it opens.
  HMENU openActions() {
    const HMENU system = GetSystemMenu(form().handle(), FALSE);
    for (int i = 0; i < GetMenuItemCount(system); ++i) {
      wchar_t caption[64] = {};
      GetMenuStringW(system, static_cast<UINT>(i), caption, 64, MF_BYPOSITION);
      if (std::wstring(caption) != L"&Bei Ablauf") continue;
      const HMENU actions = GetSubMenu(system, i);
      SendMessageW(form().handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(actions), i);
      return actions;
    }
    ADD_FAILURE() << "no \"Bei Ablauf\" in the window menu";
    return nullptr;
  }
  // Each entry's caption, and "*" for the checked one, "-" for greyed ones.
  std::vector<std::wstring> entries() {
    const HMENU actions = openActions();
    std::vector<std::wstring> seen;
    if (!actions) return seen;
    for (int i = 0; i < GetMenuItemCount(actions); ++i) {
      wchar_t caption[64] = {};
      GetMenuStringW(actions, static_cast<UINT>(i), caption, 64, MF_BYPOSITION);
      const UINT state = GetMenuState(actions, static_cast<UINT>(i), MF_BYPOSITION);
      seen.push_back(std::wstring(caption) + ((state & MF_CHECKED) ? L"*" : L"") +
                     ((state & MF_GRAYED) ? L"-" : L""));
    }
    return seen;
  }
  void choose(PowerActionId action) {
    SendMessageW(form().handle(), WM_SYSCOMMAND, ActionMenu::command(action), 0);
  }
  std::wstring status() { return text(control(ControlId::Panel_Status)); }
};

TEST_F(ActionMenuTest, EachEntryUpdatesTheRadioButtonsAndTheIdleStatusLine) {
  struct Case {
    PowerActionId action;
    bool shutDown, hibernate;
    const wchar_t* status;
    std::vector<std::wstring> entries;
  };
  const Case cases[] = {
      {PowerActionId::Restart,
       false,
       false,
       L"Bei Ablauf: Neu starten",
       {L"&Ausschalten", L"&Hibernate", L"&Energie sparen", L"&Neu starten*", L"A&bmelden",
        L"&Sperren", L"B&ildschirm aus"}},
      {PowerActionId::PowerOff,
       true,
       false,
       L"Status..",
       {L"&Ausschalten*", L"&Hibernate", L"&Energie sparen", L"&Neu starten", L"A&bmelden",
        L"&Sperren", L"B&ildschirm aus"}},
      {PowerActionId::Sleep,
       false,
       false,
       L"Bei Ablauf: Energie sparen",
       {L"&Ausschalten", L"&Hibernate", L"&Energie sparen*", L"&Neu starten", L"A&bmelden",
        L"&Sperren", L"B&ildschirm aus"}},
      {PowerActionId::Hibernate,
       false,
       true,
       L"Status..",
       {L"&Ausschalten", L"&Hibernate*", L"&Energie sparen", L"&Neu starten", L"A&bmelden",
        L"&Sperren", L"B&ildschirm aus"}},
      {PowerActionId::LogOff,
       false,
       false,
       L"Bei Ablauf: Abmelden",
       {L"&Ausschalten", L"&Hibernate", L"&Energie sparen", L"&Neu starten", L"A&bmelden*",
        L"&Sperren", L"B&ildschirm aus"}},
      {PowerActionId::Lock,
       false,
       false,
       L"Bei Ablauf: Sperren",
       {L"&Ausschalten", L"&Hibernate", L"&Energie sparen", L"&Neu starten", L"A&bmelden",
        L"&Sperren*", L"B&ildschirm aus"}},
      {PowerActionId::DisplayOff,
       false,
       false,
       L"Bei Ablauf: Bildschirm aus",
       {L"&Ausschalten", L"&Hibernate", L"&Energie sparen", L"&Neu starten", L"A&bmelden",
        L"&Sperren", L"B&ildschirm aus*"}},
  };
  createForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(powerAction(c.action).switchName));
    choose(c.action);
    EXPECT_EQ(isChecked(ControlId::RadioGroup_ShutDownVariante_ShutDown), c.shutDown);
    EXPECT_EQ(isChecked(ControlId::RadioGroup_ShutDownVariante_Hibernate), c.hibernate);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(entries(), c.entries);
  }
  // A click on a radio button takes over from the menu's choice, in both places.
  click(ControlId::RadioGroup_ShutDownVariante_ShutDown);
  EXPECT_EQ(status(), L"Status..");
  EXPECT_EQ(entries(),
            (std::vector<std::wstring>{L"&Ausschalten*", L"&Hibernate", L"&Energie sparen",
                                       L"&Neu starten", L"A&bmelden", L"&Sperren",
                                       L"B&ildschirm aus"}));
}

TEST_F(ActionMenuTest, WhatTheMachineCannotDoIsGreyedAndNotChosen) {
  power_.hibernateAvailable = false;
  power_.suspendAvailable = false;
  writeSettings(
      R"(<Configuration><General RadioGroup_ShutDownVariante_ShutDown="0" RadioGroup_ShutDownVariante_Hibernate="0" BeiAblauf="sleep"/></Configuration>)");
  createForm();
  EXPECT_EQ(entries(),
            (std::vector<std::wstring>{L"&Ausschalten", L"&Hibernate-", L"&Energie sparen-",
                                       L"&Neu starten", L"A&bmelden", L"&Sperren",
                                       L"B&ildschirm aus"}));
  EXPECT_EQ(status(), L"Status..");
  choose(PowerActionId::Sleep);
  choose(PowerActionId::Hibernate);
  EXPECT_EQ(status(), L"Status..");
  EXPECT_FALSE(isChecked(ControlId::RadioGroup_ShutDownVariante_Hibernate));
  EXPECT_EQ(entries()[2], L"&Energie sparen-");
}

// The choice outlives the window; a file that chose an action without a radio button leaves
// both radio keys false.
TEST_F(ActionMenuTest, TheSettingsKeepTheChoice) {
  createForm();
  choose(PowerActionId::Restart);
  SendMessageW(form().handle(), WM_CLOSE, 0, 0);
  destroyForm();
  const std::string saved = readSettings();
  EXPECT_NE(saved.find(R"(RadioGroup_ShutDownVariante_ShutDown="0")"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"(RadioGroup_ShutDownVariante_Hibernate="0")"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"(BeiAblauf="restart")"), std::string::npos) << saved;
  createForm();
  EXPECT_EQ(status(), L"Bei Ablauf: Neu starten");
  EXPECT_FALSE(isChecked(ControlId::RadioGroup_ShutDownVariante_ShutDown));
  EXPECT_FALSE(isChecked(ControlId::RadioGroup_ShutDownVariante_Hibernate));
}

TEST_F(ActionMenuTest, SwitchesReachThePowerLayer) {
  struct Case {
    const char* word;
    const char* call;
    const wchar_t* status;  // idle, after the action
  };
  const Case cases[] = {
      {"/restart", "ShutDownWindows(6)", L"Bei Ablauf: Neu starten"},
      {"/sleep", "EnterSleepState(true)", L"Bei Ablauf: Energie sparen"},
      {"/displayoff", "TurnDisplaysOff()", L"Bei Ablauf: Bildschirm aus"},
  };
  createForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    power_.calls.clear();
    const ParsedCommandLine parsed = parseCommandLine({c.word, "/noask", "/start", "0:00"});
    ASSERT_FALSE(parsed.error);
    form().applyCommands(parsed.commands);
    tick();
    tick();
    EXPECT_EQ(power_.calls, std::vector<std::string>{c.call});
    EXPECT_FALSE(form().counting());
    EXPECT_EQ(status(), c.status);
  }
}

}  // namespace
