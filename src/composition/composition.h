// The program's composition: every service the folders call upward, and the
// feature windows, put in place before the main window starts. The program
// and the tests call the same functions.
#pragma once

class mdiVantrel;
class QString;
class WindowRegistry;

namespace composition {

// Builds the program's context: every upward service of the program, each an
// interface behind std::shared_ptr, installed here and nowhere else. The
// steps below, in this order, make it; a test that runs part of the program
// uses the steps that part needs. The main window keeps only what is its
// own: its registry (with the dispatcher, the menu states, the save dialog
// and the monitor's place among its child windows).
void buildProgramContext();

// The link's windows (connect, call progress, hang-up notice), the
// communications monitor's recording, the PC's serial ports.
void installLinkServices();
// The meaning of coded values in event texts, the FST version reader, the
// display heads of ".960" files.
void installDeviceServices();
// What reaches the program's windows and values: the view list as the lower
// layers reach it, the directory window's values for the device object, the
// directory's connect and menus, the reconnect, the active child window, the
// TLP selector, the opening of a file File > New made.
void installMainWindowServices();
// What the link tells a person of its line when no caller waits (a dropped
// call, a lost line), shown in a box; installMainWindowServices installs it.
void installLinkNotices();
// The configuration tree: the tree window of each view, the point tags of
// forms, the tags written, the module types of a view.
void installTreeServices();

// What the program takes of its main window once the window exists: its
// status bar as the program's status line.
void attachMainWindow(mdiVantrel& window);

// The feature windows a main window opens through its registries, the
// folders' screen slots first.
void registerFeatureWindows(mdiVantrel& window);
// The menu items each feature folder declares beside its windows, composed
// into the window's menus; registerFeatureWindows declares them too.
void registerMenuItems(mdiVantrel& window);
// The numbered screen slots each feature folder declares for its windows,
// without their forms: a slot no form fills says its window is not built yet.
void registerScreenSlots(WindowRegistry& registry);

// Run by the build, never by a person: the start-up's check of every
// registered form's bindings, made on the dictionary file `dictionary` (a
// kiv.mdb, opened read-only) and written to `answerFile` for this program,
// its forms and that dictionary's content. The exit status: 0 once written,
// 1 with the reason on the error stream.
int writeBindingCheckAnswer(const QString& dictionary, const QString& answerFile);

// `vantrel --list-conversions`: the conversions the window of Utilities >
// Convert EFM File offers with the databases of `databaseFolder` (and so the
// converter plug-ins of the program's plug-in folder), one a line on the
// standard output: the option's caption, a tab, and the file the loader
// holds for its plug-in; a plug-in that is there but does not load says why
// on the error stream. The exit status: 0 when it offers one or more, 4
// when it offers none (the window's words on the error stream), 1 when a
// database the start-up needs is missing (the start-up's message, the
// program named `exeName`) or the window could not be made.
int listConversions(const QString& databaseFolder, const QString& exeName);

// `vantrel --convert-efm FILE FOLDER`: the EFM file converted into the
// folder through every conversion the window of Utilities > Convert EFM
// File offers, each as its Start converts it (every meter, the period the
// window opens with), one line each on the standard output: the option's
// caption, a tab, and the status the run ended with. The exit status: 0
// when every one completed, 4 when one did not or none is offered, 1 as for
// listConversions.
int convertEfmFile(const QString& databaseFolder, const QString& exeName, const QString& file, const QString& folder);

// What the feature folders finish after the event loop has ended: the
// logout and the port of a device view that closed while an exchange waited;
// then the program's shared database connections close.
void endProgram();

}  // namespace composition
