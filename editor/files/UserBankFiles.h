#pragma once

#include <QString>

#include <functional>

class memAPI;

// The files of the user banks (bank 4 and up): each has one of its own in
// the data folder, named UserBank, a braced UUID and .xml, which the next
// start reads back. Every change to a user bank that must outlive the run
// goes through here, so that the rules about those files live in one place:
// names stay unique among the user banks, a new bank's file never replaces
// another, a file that cannot be used at start is moved aside, and a new
// bank whose file could not be written never shows in the bank list.
//
// Failures come back as the bank-file reader's or writer's error text (a
// delete that leaves the file behind, an import of what is no regular file,
// and a save into a read-only file, say so in words of their own). The bank
// that bank 0 stands for is the caller's to know and is passed in.
class UserBankFiles
{
public:
    // Every problem met at start is told through this, one text per problem.
    using Report = std::function<void(const QString &text)>;

    UserBankFiles(memAPI &api, const QString &dataFolder);

    // Whether a file name (without folder) is a user bank file's: UserBank,
    // anything, .xml, the letters in either case. The start reads every
    // such file, and takes what a save of one cut short left for its own.
    static bool isBankFileName(const QString &fileName);

    // ---- Start ----
    // Reads the user bank files (isBankFileName) from the data folder into
    // new banks, in the order
    // the folder lists them, up to the bank limit; the folder is created
    // when missing. Only files the user may read are listed: one they may
    // not is passed over unsaid. A file that cannot be read as a bank file,
    // holds no name or a name read before is moved aside and reported. A name too long for the
    // store is reported, and the bank loaded under the default name made
    // unique. A read-only file is loaded like any other (a save into it is
    // refused). Returns the banks loaded.
    int load(const Report &report);
    // Moves a file aside within its folder under ErrorUserBank, a new braced
    // UUID and its former suffix, where the next start no longer looks; a
    // failed move is left alone.
    static void moveAside(const QString &path);

    // ---- New user banks ----
    // Each returns the new bank, or -1 with the error text; the bank is
    // added to the memory image even then, but left unavailable.
    // A bank with the default name, made unique.
    int createBank(QString *error);
    // A copy of a bank file from anywhere; the chosen file is only read.
    // A file without a name gives the default name; the name is made unique.
    // A name too long for the store gives the default name too, and is
    // reported once the bank has its file, as the start reports it.
    int importBank(const QString &path, QString *error, const Report &report = {});
    // A copy of the bank under its name made unique, with a file of its own.
    int duplicateBank(int source, QString *error);
    // Bank 0 named so, kept as a new user bank; bank 0 itself keeps its file
    // name and edit flag (see markCurrentSavedAs). A failure gives bank 0 its
    // name and edit flag back.
    int saveCurrentAsNewBank(const QString &name, QString *error);

    // ---- Existing user banks ----
    // Bank 0 named so, written over the user bank and into that bank's
    // file; bank 0 takes the bank's file name. The edit flag goes down on
    // success; a failure leaves the user bank as it was and gives bank 0
    // its name, file name and edit flag back.
    bool overwriteWithCurrent(int bank, const QString &name, QString *error);
    // Bank 0's edits written into the user bank it was opened from and into
    // bank 0's file; the edit flag goes down on success, and a failure
    // leaves the user bank as it was.
    bool saveCurrentToSource(int source, QString *error);
    // Writes a user bank to its own file after its contents changed; the
    // other banks have no file of their own and succeed at once.
    bool saveBank(int bank, QString *error);

    enum class Rename { Unchanged, Renamed, NameTaken, WriteFailed };
    // An empty or unchanged name changes nothing; a name another user bank
    // has is refused (the fixed banks' names are not compared). A failed
    // write leaves the bank its old name.
    Rename renameBank(int bank, const QString &name, QString *error);
    // The user bank goes from the list and its file from the folder: a file
    // left behind would bring it back at the next start. False with the
    // error text when the file stays, and the bank stays available; a file
    // already gone counts as deleted. False without a text for the banks
    // below the user banks, which are never deleted.
    bool deleteBank(int bank, QString *error);
    // Any bank written to a file outside; its own file name stays.
    bool exportBank(int bank, const QString &path, QString *error);

    // Bank 0 was just kept as the user bank and now stands for it: it takes
    // the bank's file name and is no longer marked edited.
    void markCurrentSavedAs(int bank);
    // Bank 0 is no longer marked edited.
    void clearEditFlag();

private:
    // What of bank 0 a save under another name changes before it knows
    // whether the file can be written: a failed save gives it back, so that
    // bank 0 is still the bank it was opened from and the next Save writes
    // that bank's file under that bank's name.
    struct CurrentIdentity
    {
        QString name;
        QString fileName;
        int editFlag = 0;
    };
    CurrentIdentity currentIdentity() const;
    void restoreCurrent(const CurrentIdentity &identity);
    // What is said of a bank whose name in its file was too long, and
    // that was given this one.
    static QString nameTooLongText(const QString &givenName);
    // Renames user bank files whose names do not decode, and reports each.
    void moveAsideUndecodableNames(const Report &report);
    void takeFileNameOf(int bank);
    // The bank written over the file; a file that exists but may not be
    // written is refused before anything is written.
    bool writeBankFile(int bank, const QString &path, QString *error);
    // Gives a new bank its file; a failure leaves the bank unavailable.
    int finishNewBank(int bank, QString *error);

    memAPI &m_api;
    QString m_dataFolder;
};
