// Steps of the program's start-up that main strings together.
#pragma once

#include <QString>

#include <memory>

class QSplashScreen;
class QTranslator;
class QWidget;

namespace startup {

// Before the application object: the windows paint with Qt's raster engine
// and never use OpenGL, so the X11 platform is told not to load the GL
// integration, whose driver (with its compiler) costs tens of megabytes and a
// good part of the start-up. A value the user set is kept.
void leaveOpenGlOut();

// "language/en.qm" for 0, "language/cn.qm" for 1, empty for anything else.
QString languageFileName(int language);

// The stored interface language; a value other than 0 or 1 gives Chinese,
// the default.
int storedLanguage();

// Makes translator, loaded with the stored language's file from the
// program's folder, the program's one translator: it is taken out first, so
// no text of the language before is left to fall back on, and put in again
// even when the file is missing (texts then show untranslated). Qt's own
// dialogs follow the same language. Every window re-texts itself. False when
// the file did not load.
bool installLanguage(QTranslator& translator);

// Takes the single-instance lock; when another instance holds it, shows the
// warning and returns false. Other lock failures let the program run on,
// and lockProblem() then says why for the main window to show.
bool takeSingleInstanceLock();

// Why the lock could not be tried at the last takeSingleInstanceLock();
// empty when it was taken.
QString lockProblem();

// Shows, over the main window just shown, what start-up could not do.
void showStartupNotices(QWidget* mainWindow);

// The splash screen, shown and painted; null when there is no splash picture.
std::unique_ptr<QSplashScreen> showSplash();

}  // namespace startup

// Builds the main window (no parent); main owns it. Defined apart so that
// the main window's own file can provide it.
QWidget* createMainWindow();
