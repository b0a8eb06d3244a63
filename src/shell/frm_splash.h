// frmSplash: the program's start-up picture and its login dialog. A program
// user logs in with a user ID and a password; the account found gives the
// access level and the user group the rest of the program uses. The accounts
// are the login look-up tables of Kiv_Types.mdb (tTypeLookup, tTypeLookup2),
// filled once from the user database's accounts while they hold nothing but
// their placeholder row.
//
// A password of up to 4 characters is compared as typed, one of 8 or more by
// the SHA-256 digest of its ANSI bytes; 5 to 7 characters never match. User
// IDs are compared without regard to case.
#pragma once

#include "db/recordset.h"
#include "ui/form.h"
#include "formkit/control_arrays.h"

#include <QString>
#include <memory>
#include "shell/window_ids.h"

class frmSplash : public ui::Form {
 public:
  static constexpr const char* kName = win::frmSplash.c_str();

  frmSplash();
  ~frmSplash() override;

  // Makes the dialog ready for input.
  void Setup();
  // The login. User ID and password both given are tried at once; otherwise
  // the dialog waits for input. True with the user ID as typed, the password
  // for device logins (the 32 digest bytes as characters for a password of 8
  // or more characters), the access level and the user group; false after
  // Cancel, the arguments as they came.
  bool GetUserLogin(QString& sUserName, QString& sPassword, qint16& iAccessLevel, qint16& iUserGroup);

  // --- events (also driven by the tests) ---
  void Form_KeyDown(int& KeyCode, int Shift);
  void Label_Click(int Index);
  void TextBox_GotFocus(int Index);
  void TextBox_KeyPress(int Index, int& KeyAscii);
  void cmdButton_Click(int Index);

  ui::TextBox& TextBox(int index) const { return control<ui::TextBox>(controlarray::kTextBox, index); }
  ui::Label& Label(int index) const { return control<ui::Label>(controlarray::kLabel, index); }
  ui::CommandButton& cmdButton(int index) const {
    return control<ui::CommandButton>(controlarray::kCommandButton, index);
  }
  bool isReady() const { return mReady; }
  // True while GetUserLogin waits for the user.
  bool isWaiting() const { return mWaiting; }

 private:
  void Form_Load_();
  // Puts the boxes, their labels and the buttons in the lower middle part of the picture.
  void arrangeOverPicture();
  bool CheckUserLogin();
  void runCheck();
  void fillDefaultOperator();
  void stampLastLogon(const QString& userId);

  bool mReady = false;
  bool mLoginDone = false;
  bool mLoginOk = false;
  bool mWaiting = false;
  qint16 mAccessLevel = 0;
  qint16 mUserGroup = 0;
  std::unique_ptr<db::Recordset> mrsLogin;
};
