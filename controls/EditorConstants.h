// Texts and shortcuts shared by every window of the editor, so that a title,
// a bank name or a menu entry is spelled the same wherever it appears.
#pragma once

#include <QKeySequence>
#include <QString>

namespace EditorConstants {

// Host-workstation name used when none is chosen.
extern const QString dawNameOther;
// Title of the main window and of every message box.
extern const QString applicationTitle;
// File name of the help manual beside the program.
extern const QString manualFileName;

// Names of the fixed banks as the library lists them.
extern const QString currentBankName;
extern const QString editorBackupBankName;
extern const QString qzBackupBankName;
extern const QString presetBankName;
extern const QString noTitle;

// Characters a bank name may hold: blank, ASCII letters and digits and
// ! # $ % & ' ( ) + , - . ; = @ [ ] ^ _ ` { }
extern const QString bankNameCharacters;

// Bank files.
extern const QString bankFileExtension;
extern const QString bankFileDialogFilter;
extern const QString userBankFilePrefix;

// Keys of the clipboard documents and their MIME types.
extern const QString bankClipboardKey;
extern const QString templateClipboardKey;
extern const QString knobClipboardKey;
extern const QString bankMimeType;
extern const QString templateMimeType;
extern const QString knobMimeType;

// Menu titles and action texts, in menu order.
extern const QString menuFile;
extern const QString actionSaveBank;
extern const QString actionSaveBankAs;
extern const QString actionNewBank;
extern const QString actionImport;
extern const QString actionExport;
extern const QString actionDuplicateBank;
extern const QString actionDeleteBank;
extern const QString actionSetup;
extern const QString menuVSTiDatabase;
extern const QString actionFullScan;
extern const QString actionUpdate;
extern const QString menuEdit;
extern const QString actionCopy;
extern const QString actionPaste;
extern const QString actionInitializeTemplate;
extern const QString menuHelp;
extern const QString actionManual;
extern const QString actionAbout;

// Shortcuts, one per action text above; an empty sequence means no shortcut.
extern const QKeySequence keySaveBank;
extern const QKeySequence keySaveBankAs;
extern const QKeySequence keyNewBank;
extern const QKeySequence keyImport;
extern const QKeySequence keyExport;
extern const QKeySequence keyDuplicateBank;
extern const QKeySequence keyDeleteBank;
extern const QKeySequence keySetup;
extern const QKeySequence keyFullScan;
extern const QKeySequence keyUpdate;
extern const QKeySequence keyCopy;
extern const QKeySequence keyPaste;
extern const QKeySequence keyInitializeTemplate;
extern const QKeySequence keyManual;
extern const QKeySequence keyAbout;

} // namespace EditorConstants
