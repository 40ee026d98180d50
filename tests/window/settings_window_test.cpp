// The remembered window state, through the real window and the system's XML parser.
#include "tests/window/window_fixture_win.h"

#include <optional>
#include <regex>

namespace {

// The General element as the program writes it, attributes in their fixed order.
std::string generalElement(const std::string& file) {
  std::smatch match;
  if (std::regex_search(file, match, std::regex("<General [^>]*/>"))) return match.str();
  return "(none in: " + file + ")";
}

void closeWith(HWND window) { SendMessageW(window, WM_CLOSE, 0, 0); }

TEST_F(WindowTest, WithoutAFileTheDefaultsApplyAndNoFileIsCreated) {
  createForm();
  EXPECT_TRUE(isChecked(ControlId::RadioGroup_ShutDownVariante_ShutDown));
  EXPECT_EQ(text(control(ControlId::SpinEdit_Minute)), L"0");
  destroyForm();
  EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

TEST_F(WindowTest, TheWindowReopensAsItWasLeft) {
  createForm();
  setText(ControlId::SpinEdit_Stunde, L"3");
  setText(ControlId::SpinEdit_Minute, L"15");
  click(ControlId::CheckBox_MitAbfrage);
  click(ControlId::RadioGroup_ShutDownVariante_Hibernate);
  SetWindowPos(form().handle(), nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  closeWith(form().handle());
  EXPECT_EQ(generalElement(readSettings()),
            R"(<General Left="300" Top="200" CheckBox_MitAbfrage="1" )"
            R"(RadioGroup_ShutDownVariante_ShutDown="0" RadioGroup_ShutDownVariante_Hibernate="1" )"
            R"(SpinEdit_Stunde="3" SpinEdit_Minute="15"/>)");

  destroyForm();
  createForm();
  EXPECT_EQ(windowRect().left, 300);
  EXPECT_EQ(windowRect().top, 200);
  EXPECT_TRUE(isChecked(ControlId::CheckBox_MitAbfrage));
  EXPECT_TRUE(isChecked(ControlId::RadioGroup_ShutDownVariante_Hibernate));
  EXPECT_FALSE(isChecked(ControlId::RadioGroup_ShutDownVariante_ShutDown));
  EXPECT_EQ(text(control(ControlId::SpinEdit_Stunde)), L"3");
  EXPECT_EQ(text(control(ControlId::SpinEdit_Minute)), L"15");

  // Closing without a change leaves the file as it is: same bytes, not rewritten.
  const std::string bytes = readSettings();
  const auto written = std::filesystem::last_write_time(settingsFile());
  closeWith(form().handle());
  EXPECT_EQ(readSettings(), bytes);
  EXPECT_EQ(std::filesystem::last_write_time(settingsFile()), written);
}

TEST_F(WindowTest, ValuesWrittenAnotherWayAreRewrittenInPlainDecimal) {
  writeSettings(
      R"(<Configuration><General Left="+300" Top="0x64" CheckBox_MitAbfrage="2" )"
      R"(RadioGroup_ShutDownVariante_ShutDown="1" RadioGroup_ShutDownVariante_Hibernate="0" )"
      R"(SpinEdit_Stunde="010" SpinEdit_Minute="75"/></Configuration>)");
  createForm();
  EXPECT_EQ(windowRect().left, 300);
  EXPECT_EQ(windowRect().top, 100);
  // Minutes of 60 or more carry one hour and drop the rest.
  EXPECT_EQ(text(control(ControlId::SpinEdit_Stunde)), L"11");
  EXPECT_EQ(text(control(ControlId::SpinEdit_Minute)), L"0");
  closeWith(form().handle());
  EXPECT_EQ(generalElement(readSettings()),
            R"(<General Left="300" Top="100" CheckBox_MitAbfrage="1" )"
            R"(RadioGroup_ShutDownVariante_ShutDown="1" RadioGroup_ShutDownVariante_Hibernate="0" )"
            R"(SpinEdit_Stunde="11" SpinEdit_Minute="0"/>)");
}

TEST_F(WindowTest, AFileThatIsNotWellFormedIsReportedLeftAloneAndTheWindowStillWorks) {
  const std::string broken = R"(<Configuration><General Left="5" Top=</Configuration>)";
  writeSettings(broken);
  power_.hibernateAvailable = false;
  {
    DialogAnswerer report(IDOK);
    createForm();
    ASSERT_TRUE(report.answered());
    EXPECT_EQ(report.seen().caption, L"Veskaro 2024");
    EXPECT_FALSE(report.seen().text.empty());
  }
  // The steps after reading still ran: the option that cannot work is greyed out.
  EXPECT_FALSE(IsWindowEnabled(control(ControlId::RadioGroup_ShutDownVariante_Hibernate)));
  const HWND window = form().handle();
  {
    DialogAnswerer report(IDOK);
    closeWith(window);
    EXPECT_TRUE(report.answered());
  }
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(readSettings(), broken);
}

TEST_F(WindowTest, ABadValueAfterAFarOffPositionStillLeavesTheWindowReachable) {
  writeSettings(
      R"(<Configuration><General Left="-5000" Top="-5000" CheckBox_MitAbfrage="abc"/></Configuration>)");
  {
    DialogAnswerer report(IDOK);
    createForm();
    ASSERT_TRUE(report.answered());
    EXPECT_NE(report.seen().text.find(L"abc"), std::wstring::npos);
  }
  EXPECT_EQ(windowRect().left, 64 - 321);
  EXPECT_EQ(windowRect().top, 64 - 225);
}

TEST_F(WindowTest, AFailingSaveIsReportedOnceAndTheWindowClosesAnyway) {
  std::filesystem::create_directory(settingsFile());  // a folder where the file should be
  createForm();
  setText(ControlId::SpinEdit_Minute, L"5");
  const HWND window = form().handle();
  DialogAnswerer report(IDOK);
  closeWith(window);
  EXPECT_TRUE(report.answered());
  EXPECT_EQ(report.seen().caption, L"Veskaro 2024");
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowTest, ASettingsFolderWhoseNameIsNotValidUnicodeIsReportedAndNothingIsWritten) {
  // A lone surrogate would otherwise turn into U+FFFD and name another folder.
  const std::wstring folder = folder_.wstring() + L"\\Ordner\xD800\\";
  {
    DialogAnswerer report(IDOK);
    form_ = std::make_unique<TForm1>(power_, TForm1::Options{folder, false, nullptr, L""});
    form_->show(SW_SHOWNORMAL);
    ASSERT_TRUE(report.answered());
    EXPECT_NE(report.seen().text.find(L"ungültigen Unicode-Zeichen"), std::wstring::npos);
  }
  // The window works; closing reports the same and writes nothing anywhere.
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::Button_Start)));
  setText(ControlId::SpinEdit_Minute, L"5");
  {
    DialogAnswerer report(IDOK);
    closeWith(form().handle());
    EXPECT_TRUE(report.answered());
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

TEST_F(WindowTest, AMinimisedWindowKeepsTheLeftAndTopItHasWhenRestored) {
  createForm();
  SetWindowPos(form().handle(), nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  click(ControlId::Button_Minimize);
  ASSERT_TRUE(IsIconic(form().handle()));
  closeWith(form().handle());
  EXPECT_NE(generalElement(readSettings()).find(R"(Left="300" Top="200")"), std::string::npos)
      << readSettings();
}

// The question whether the session may end is answered yes at once and writes nothing: the
// save (retries, flushes, a USB stick) waits for WM_ENDSESSION, when the end is certain, and
// does not happen when another program called the end off.
TEST_F(WindowTest, TheSettingsAreSavedWhenTheSessionEndsNotWhenItIsAsked) {
  const struct {
    const char* name;
    std::optional<BOOL> ends;  // WM_ENDSESSION's answer; none: the question alone
    bool saved;
  } cases[] = {
      {"asked only", std::nullopt, false},
      {"called off", FALSE, false},
      {"ends", TRUE, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(settingsFile());
    createForm();
    setText(ControlId::SpinEdit_Minute, L"42");
    EXPECT_EQ(SendMessageW(form().handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    EXPECT_FALSE(std::filesystem::exists(settingsFile())) << "written at the question";
    if (c.ends) SendMessageW(form().handle(), WM_ENDSESSION, *c.ends, ENDSESSION_LOGOFF);
    EXPECT_EQ(generalElement(readSettings()).find(R"(SpinEdit_Minute="42")") != std::string::npos,
              c.saved)
        << readSettings();
    destroyForm();
  }
}

}  // namespace
