#include "editor/files/UserBankFiles.h"

#include "controls/EditorConstants.h"
#include "device/api/memAPI.h"
#include "editor/files/BankFacts.h"
#include "platform/DirectoryListing.h"
#include "platform/FileReplacement.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <cstdio>

using BankFacts::bankItem;

namespace {

// Where a file that cannot be used is moved: a name of its own that the next
// start does not read, without the file's suffix.
QString errorFileStem()
{
    return QStringLiteral("ErrorUserBank") + QUuid::createUuid().toString(QUuid::WithBraces);
}

} // namespace

UserBankFiles::UserBankFiles(memAPI &api, const QString &dataFolder) : m_api(api), m_dataFolder(dataFolder) {}

bool UserBankFiles::isBankFileName(const QString &fileName)
{
    const QString &prefix = EditorConstants::userBankFilePrefix;
    const QString &extension = EditorConstants::bankFileExtension;
    return fileName.size() >= prefix.size() + extension.size() && fileName.startsWith(prefix, Qt::CaseInsensitive)
        && fileName.endsWith(extension, Qt::CaseInsensitive);
}

// ---- Start ----

int UserBankFiles::load(const Report &report)
{
    const QDir folder(m_dataFolder);
    if (!folder.exists()) {
        QDir().mkpath(m_dataFolder);
        return 0;
    }
    moveAsideUndecodableNames(report);
    // A file the user may read but not write is loaded all the same; only a
    // save into it is refused (writeBankFile), in words that say why.
    QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Readable, QDir::Unsorted);
    files.removeIf([](const QFileInfo &file) { return !isBankFileName(file.fileName()); });

    QSet<QString> usedNames;
    QList<int> nameless; // read whole but for a name too long to hold
    QString defaultName;
    int spare = -1;
    int bankCount = BankFacts::FirstUserBank;
    int loaded = 0;
    for (const QFileInfo &file : files) {
        if (spare < 0) {
            spare = m_api.newBank();
            ++bankCount;
        } else {
            // A file that was refused may have left part of its contents
            // behind; the next file must not inherit them.
            m_api.resetBank(spare);
        }
        const MemAddress nameItem = bankItem(spare, MemAddress::BankNameItem);
        defaultName = m_api.stringValue(nameItem);
        const QString path = file.absoluteFilePath();
        QString error;
        memAPI::BankFileLoad outcome;
        if (!m_api.loadBankFile(spare, path, &error, &outcome)) {
            moveAside(path);
            report(QStringLiteral("Bank User : ") + error);
            continue;
        }
        const QString name = BankFacts::bankName(m_api, spare);
        const bool tooLong = outcome.nameRefused;
        if (tooLong) {
            // Named once every file is in (below), so that the name it gets
            // is none that a later file holds.
            m_api.setStringValue(nameItem, QString());
        } else if (name.isEmpty()) {
            moveAside(path);
            report(QStringLiteral("Bank User : Bank name is empty."));
            continue;
        } else if (usedNames.contains(name)) {
            moveAside(path);
            report(QStringLiteral("Bank User : Bank name overlaps."));
            continue;
        }
        m_api.setStringValue(bankItem(spare, MemAddress::FileNameItem), path);
        if (tooLong)
            nameless.append(spare);
        else
            usedNames.insert(name);
        spare = -1;
        ++loaded;
        if (bankCount > BankFacts::MaxBanks - 1)
            break;
    }
    if (spare >= 0) {
        m_api.setStringValue(bankItem(spare, MemAddress::BankNameItem), defaultName);
        m_api.setValue(bankItem(spare, MemAddress::BankAvailableFlagItem), 0);
    }
    // The default name, made unique; the file keeps its long name until the
    // bank is saved under this one.
    for (const int bank : std::as_const(nameless)) {
        const MemAddress nameItem = bankItem(bank, MemAddress::BankNameItem);
        m_api.setStringValue(nameItem, defaultName);
        m_api.setStringValue(nameItem, BankFacts::uniqueBankName(m_api, bank));
        report(QStringLiteral("Bank User : ") + nameTooLongText(m_api.stringValue(nameItem)));
    }
    return loaded;
}

void UserBankFiles::moveAside(const QString &path)
{
    const QFileInfo file(path);
    const QString target =
        file.absoluteDir().absolutePath() + u'/' + errorFileStem() + QStringLiteral(".") + file.suffix();
    QFile::rename(path, target);
}

void UserBankFiles::moveAsideUndecodableNames(const Report &report)
{
    // A name that is not in the file system's encoding cannot be opened
    // through the text it decodes to, and the listing in load() would pass it
    // over without a word: it is moved aside under a name that can be read.
    const QByteArray folder = QFile::encodeName(m_dataFolder);
    QList<platform::DirectoryEntry> entries;
    if (!platform::listDirectory(folder, entries))
        return;
    const QByteArray extension = QFile::encodeName(EditorConstants::bankFileExtension);
    for (const platform::DirectoryEntry &entry : std::as_const(entries)) {
        if (entry.isDirectory || !isBankFileName(QFile::decodeName(entry.name))
            || QFile::encodeName(QFile::decodeName(entry.name)) == entry.name)
            continue;
        const QByteArray target = folder + '/' + QFile::encodeName(errorFileStem()) + extension;
        ::rename((folder + '/' + entry.name).constData(), target.constData());
        report(QStringLiteral("Bank User : File name is not readable."));
    }
}

// ---- New user banks ----

int UserBankFiles::finishNewBank(int bank, QString *error)
{
    // A save that fails leaves the bank unavailable itself.
    return m_api.saveBankFileUnique(bank, m_dataFolder, EditorConstants::userBankFilePrefix,
                                    EditorConstants::bankFileExtension, error)
        ? bank
        : -1;
}

int UserBankFiles::createBank(QString *error)
{
    const int bank = m_api.newBank();
    m_api.setStringValue(bankItem(bank, MemAddress::BankNameItem), BankFacts::uniqueBankName(m_api, bank));
    return finishNewBank(bank, error);
}

int UserBankFiles::importBank(const QString &path, QString *error, const Report &report)
{
    const int bank = m_api.newBank();
    const QString defaultName = BankFacts::bankName(m_api, bank);
    memAPI::BankFileLoad outcome;
    if (!m_api.loadBankFile(bank, path, error, &outcome)) {
        // The reader's words would call a FIFO, a device, a folder or a file
        // the user may not read missing.
        if (outcome.opened == platform::FileOpen::NotRegularFile && error)
            *error = QStringLiteral("The bank file %1 is not a regular file. The bank cannot be imported from it.")
                         .arg(path);
        else if (outcome.opened == platform::FileOpen::Failed && error)
            *error = QStringLiteral("The bank file %1 cannot be read. The bank cannot be imported from it.").arg(path);
        m_api.setBankAvailable(0, bank);
        return -1;
    }
    const bool tooLong = outcome.nameRefused;
    const MemAddress name = bankItem(bank, MemAddress::BankNameItem);
    if (tooLong || m_api.stringValue(name).isEmpty())
        m_api.setStringValue(name, defaultName);
    m_api.setStringValue(name, BankFacts::uniqueBankName(m_api, bank));
    const int imported = finishNewBank(bank, error);
    if (imported >= 0 && tooLong && report)
        report(nameTooLongText(m_api.stringValue(name)));
    return imported;
}

QString UserBankFiles::nameTooLongText(const QString &givenName)
{
    return QStringLiteral("Bank name is too long. The bank is loaded as \"%1\".").arg(givenName);
}

int UserBankFiles::duplicateBank(int source, QString *error)
{
    const int bank = m_api.newBank();
    m_api.copyBank(source, bank);
    m_api.setStringValue(bankItem(bank, MemAddress::BankNameItem), BankFacts::uniqueBankName(m_api, bank));
    return finishNewBank(bank, error);
}

int UserBankFiles::saveCurrentAsNewBank(const QString &name, QString *error)
{
    const CurrentIdentity before = currentIdentity();
    m_api.setStringValue(bankItem(0, MemAddress::BankNameItem), name);
    const int bank = m_api.newBank();
    m_api.copyBankFromCurrent(bank);
    const int saved = finishNewBank(bank, error);
    if (saved < 0)
        restoreCurrent(before);
    return saved;
}

// ---- Existing user banks ----

bool UserBankFiles::overwriteWithCurrent(int bank, const QString &name, QString *error)
{
    const CurrentIdentity before = currentIdentity();
    m_api.setStringValue(bankItem(0, MemAddress::BankNameItem), name);
    // Bank 0 so named is what the bank is to hold, and its file the same
    // document: written first, it goes into the bank only once the file
    // took it, so a failed write leaves the bank as it was.
    if (!writeBankFile(0, BankFacts::fileName(m_api, bank), error)) {
        restoreCurrent(before);
        return false;
    }
    // Taken before the copy, which carries bank 0's file name into the bank.
    takeFileNameOf(bank);
    m_api.copyBankFromCurrent(bank);
    // Last: writing bank 0's name and file name marked it edited.
    clearEditFlag();
    return true;
}

bool UserBankFiles::saveCurrentToSource(int source, QString *error)
{
    // As an overwrite: the bank takes bank 0's edits once its file has.
    if (!writeBankFile(0, BankFacts::fileName(m_api, 0), error))
        return false;
    m_api.copyBankFromCurrent(source);
    clearEditFlag();
    return true;
}

bool UserBankFiles::saveBank(int bank, QString *error)
{
    if (bank < BankFacts::FirstUserBank)
        return true;
    return writeBankFile(bank, BankFacts::fileName(m_api, bank), error);
}

UserBankFiles::Rename UserBankFiles::renameBank(int bank, const QString &name, QString *error)
{
    if (name.isEmpty())
        return Rename::Unchanged;
    if (BankFacts::findUserBank(m_api, name, bank) >= 0)
        return Rename::NameTaken;
    const QString oldName = BankFacts::bankName(m_api, bank);
    if (name == oldName)
        return Rename::Unchanged;
    // The file is written from the bank, so the bank takes the name first.
    // A refused write gives it back: the list goes on showing the old name,
    // and the bank's next save must not write the one refused.
    const MemAddress nameItem = bankItem(bank, MemAddress::BankNameItem);
    m_api.setStringValue(nameItem, name);
    if (saveBank(bank, error))
        return Rename::Renamed;
    m_api.setStringValue(nameItem, oldName);
    return Rename::WriteFailed;
}

bool UserBankFiles::deleteBank(int bank, QString *error)
{
    if (bank < BankFacts::FirstUserBank) {
        if (error)
            error->clear();
        return false;
    }
    // The file goes first: a bank taken off the list while its file stays
    // would leave its name looking free until the next start brought it back.
    const QString path = BankFacts::fileName(m_api, bank);
    if (!path.isEmpty() && !QFile::remove(path) && QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("The bank file %1 could not be deleted.").arg(path);
        return false;
    }
    m_api.setBankAvailable(0, bank);
    return true;
}

bool UserBankFiles::exportBank(int bank, const QString &path, QString *error)
{
    return writeBankFile(bank, path, error);
}

bool UserBankFiles::writeBankFile(int bank, const QString &path, QString *error)
{
    // The writer refuses these in the words of any failed write; a file the
    // user made read-only, another's, or one that is no regular file (nor a
    // link to one) deserves words of its own.
    using Refusal = platform::FileReplacement::Refusal;
    Refusal refusal = Refusal::None;
    if (m_api.saveBankFile(bank, path, error, &refusal))
        return true;
    QString refused;
    switch (refusal) {
    case Refusal::None:
    case Refusal::AttributesNotKept:
    case Refusal::NameChanged:
        return false;
    case Refusal::ReadOnly:
        refused = QStringLiteral("The bank file %1 is read-only. The bank cannot be saved into it.");
        break;
    case Refusal::NotRegularFile:
        refused = QStringLiteral("The bank file %1 is not a regular file. The bank cannot be saved into it.");
        break;
    case Refusal::OtherOwner:
        refused = QStringLiteral("The bank file %1 belongs to another user or group. The bank cannot be saved into it.");
        break;
    }
    if (error)
        *error = refused.arg(path);
    return false;
}

UserBankFiles::CurrentIdentity UserBankFiles::currentIdentity() const
{
    return {BankFacts::bankName(m_api, 0), BankFacts::fileName(m_api, 0),
            m_api.valueCell(bankItem(0, MemAddress::EditFlagItem))->value()};
}

void UserBankFiles::restoreCurrent(const CurrentIdentity &identity)
{
    m_api.setStringValue(bankItem(0, MemAddress::BankNameItem), identity.name);
    m_api.setStringValue(bankItem(0, MemAddress::FileNameItem), identity.fileName);
    // Last: writing the name and the file name marked bank 0 edited.
    m_api.setValue(bankItem(0, MemAddress::EditFlagItem), identity.editFlag);
}

void UserBankFiles::markCurrentSavedAs(int bank)
{
    takeFileNameOf(bank);
    clearEditFlag();
}

void UserBankFiles::takeFileNameOf(int bank)
{
    m_api.setStringValue(bankItem(0, MemAddress::FileNameItem), BankFacts::fileName(m_api, bank));
}

void UserBankFiles::clearEditFlag()
{
    m_api.setValue(bankItem(0, MemAddress::EditFlagItem), 0);
}
