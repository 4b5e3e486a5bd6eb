/*
 * Clicks the window's address label and checks whether the address reaches the desktop's URL
 * handler or ends in a failure report. One test catches four URL schemes and varies the label's
 * text; the other keeps the initial text and makes the opener fail.
 */
#include <QDesktopServices>

#include "UrlCatcher.h"
#include "WindowFixture.h"

namespace {

using AddressLabel = WindowFixture;

TEST_F(AddressLabel, OpensOnlyWebAddressesInTheBrowser) {
  UrlCatcher browser;
  // "file" and "ftp" are caught too, so an address opened against the rule shows up in
  // `browser.opened` instead of starting a real program.
  for (const char* scheme : {"http", "https", "file", "ftp"}) {
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &browser, "Open");
  }
  QStringList failures;
  window->SetShowFailure([&](const QString& text) { failures.append(text); });
  const struct {
    QString address;
    bool opens;
  } cases[] = {
      {QStringLiteral(RIZUROZ_HOMEPAGE), true},
      {QStringLiteral("http://example.org/a"), true},
      {QStringLiteral("file:///etc/passwd"), false},
      {QStringLiteral("ftp://example.org/"), false},
      {QStringLiteral("not an address"), false},
  };
  for (const auto& c : cases) {
    // Both records start empty for each case, so the counts below belong to one click.
    browser.opened.clear();
    failures.clear();
    window->lbl_URL->setText(c.address);
    QTest::mouseClick(window->lbl_URL, Qt::LeftButton);
    EXPECT_EQ(browser.opened, c.opens ? QStringList{c.address} : QStringList{}) << c.address.toStdString();
    EXPECT_EQ(failures.size(), c.opens ? 0 : 1) << c.address.toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  // The handlers are registered process-wide and point at the local `browser`, so they must go
  // before it does.
  for (const char* scheme : {"http", "https", "file", "ftp"}) {
    QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
}

// A web address the desktop cannot open (no browser) is reported with the address.
TEST_F(AddressLabel, AHomePageThatDoesNotOpenIsReported) {
  QStringList failures;
  window->SetShowFailure([&](const QString& text) { failures.append(text); });
  window->SetUrlOpener([](const QUrl&) { return false; });
  QTest::mouseClick(window->lbl_URL, Qt::LeftButton);
  EXPECT_EQ(failures, QStringList{QStringLiteral("The home page could not be opened:\n" RIZUROZ_HOMEPAGE
                                                 "\nNo web browser was found.")});
  window->SetUrlOpener({});
}

}  // namespace
