// frmInformationBox, the notice with "Do not show again" that some screens
// show after an action (station setup, WirelessHART, RTU network), each
// topic with its own flag in the settings; and frmMyMsgBox, the "please
// wait" window whose bar moves by itself while a long operation runs.
#pragma once

#include "app/timer.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "shell/window_ids.h"

class frmInformationBox : public ui::Form {
 public:
  static constexpr const char* kName = win::frmInformationBox.c_str();
  // The settings section of the flags.
  static constexpr const char* kSection = "DisplayInformation";

  frmInformationBox();

  // Shows the notice of a topic (the calling screen's screen function: 28,
  // 77 or 78) modally, unless its flag hides it; after the station setup's
  // notice it waits 20 seconds while the device updates its calculated values.
  static void ShowTheForm(qint16& Form);

  // Sets caption, text, help context and topic key of a topic; false for a topic without a notice.
  bool SetupTopic(qint16 topic);

  const QString& topicKey() const { return mTopicKey; }
  bool doNotShow() const { return mDoNotShow; }
  int helpContextId() const { return mHelpContextId; }

  ui::TextBox& TextBox() const { return *textBox_; }
  ui::CheckBox& CheckBox() const { return *checkBox_; }
  ui::CommandButton& cmdButton() const { return *button_; }

 private:
  void CheckBox_Click();
  void cmdButton_Click();

  QString mTopicKey;
  bool mDoNotShow = false;
  int mHelpContextId = 0;
  ui::TextBox* textBox_ = nullptr;
  ui::CheckBox* checkBox_ = nullptr;
  ui::CommandButton* button_ = nullptr;
};

class frmMyMsgBox : public ui::Form {
 public:
  static constexpr const char* kName = win::frmMyMsgBox.c_str();
  frmMyMsgBox();

  ui::Label& Label() const { return *label_; }
  ui::ProgressBar& ProgressBar() const { return *bar_; }
  app::Timer Timer1;

  void Timer1_Timer();

 private:
  ui::Label* label_ = nullptr;
  ui::ProgressBar* bar_ = nullptr;
};
