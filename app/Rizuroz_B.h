#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

// The folder picker. BrowseForFolder shows a modal folder choice that opens at a start
// folder and returns the chosen folder as an absolute path ending in "/" (the root "/" as
// it is), or an empty text when the user cancels.
class Rizuroz_B {
 public:
  // What shows the choice: (owner, title, start folder) → chosen folder or empty text.
  using Picker = std::function<QString(QWidget* owner, const QString& title, const QString& startFolder)>;

  // `lFlags` 1 asks for file-system folders only, which is all this picker offers.
  // A non-empty `sInitialFolder` becomes the start folder; an empty one keeps the last one.
  static QString BrowseForFolder(QWidget* hWnd, const QString& sTitle, std::int32_t lFlags,
                                 const QString& sInitialFolder);

  // The start folder of every pick: the folder the program was started from (its working
  // directory: where a terminal's user stands, the home folder when a desktop's launcher
  // starts it), never the folder its binary lies in; the home folder when the working
  // directory is gone.
  static QString LaunchFolder();

  // Replaces the dialog (tests); an empty picker restores the real one.
  static void SetPicker(Picker picker);
  static QString StartFolder();

 private:
  static QString ShowDialog(QWidget* owner, const QString& title, const QString& startFolder);
  static QString sBrowseStartFolder;
  static Picker picker_;
};
