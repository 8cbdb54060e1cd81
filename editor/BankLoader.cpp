/*
 * Builds the bank list in a fixed order: the fixed banks first, so that the preset's index exists,
 * then the preset file, then a new bank for each usable user file. A user file is loaded into a
 * spare bank, which is kept only once the load succeeds and the bank name is neither empty nor
 * taken. A refused file is moved aside and its spare serves the next one. Problems go to the
 * report callback and loading carries on.
 */
#include "editor/BankLoader.h"

#include "device/model/MemAddress.h"
#include "device/api/memAPI.h"
#include "editor/EditorPaths.h"
#include "platform/DirectoryListing.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <cstdio>

namespace {

MemAddress bankItem(int bank, int item)
{
    return MemAddress(bank, item, -1, -1);
}

QString quarantineName()
{
    return QStringLiteral("ErrorUserBank") + QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".xml");
}

} // namespace

BankLoader::BankLoader(memAPI &api, Report report) : m_api(api), m_report(std::move(report)) {}

void BankLoader::loadAll(const QString &programFolder, const QString &dataFolder)
{
    ensureFixedBanks();
    loadPresetBank(programFolder);
    loadUserBanks(dataFolder);
}

void BankLoader::ensureFixedBanks()
{
    // Banks that exist already are kept; only the shortfall up to four is created.
    while (m_api.bankCount() < FixedBankCount)
        m_api.newBank();
}

void BankLoader::loadPresetBank(const QString &programFolder)
{
    const QString path = programFilePath(programFolder, QStringLiteral("BankPreset%1").arg(1) + QStringLiteral(".xml"));
    QString error;
    if (!m_api.loadBankFile(PresetBank, path, &error))
        m_report(QStringLiteral("Bank Preset : ") + error);
    // Set after the load, so it replaces a name from the file and is applied even when the load
    // failed.
    m_api.setStringValue(bankItem(PresetBank, MemAddress::BankNameItem), QStringLiteral("Preset"));
}

int BankLoader::loadUserBanks(const QString &dataFolder)
{
    const QDir folder(dataFolder);
    if (!folder.exists()) {
        QDir().mkpath(dataFolder);
        return 0;
    }
    // Runs before the listing, so that the listing sees the folder as it is afterwards. The new
    // names begin with ErrorUserBank, which the pattern UserBank*.xml does not match, so they are
    // not picked up again.
    quarantineUndecodableNames(dataFolder);
    const QFileInfoList files = folder.entryInfoList(
        {QStringLiteral("UserBank") + QStringLiteral("*") + QStringLiteral(".xml")},
        QDir::Files | QDir::Readable | QDir::Writable, QDir::Unsorted);

    QSet<QString> usedNames;
    // Index of a bank that no file has claimed yet; -1 makes the next file create one.
    int spare = -1;
    int bankCount = FixedBankCount;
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
        const QString path = file.absoluteFilePath();
        QString error;
        if (!m_api.loadBankFile(spare, path, &error)) {
            quarantine(path);
            m_report(QStringLiteral("Bank User : ") + error);
            continue;
        }
        const QString name = m_api.stringValue(bankItem(spare, MemAddress::BankNameItem));
        if (name.isEmpty()) {
            quarantine(path);
            m_report(QStringLiteral("Bank User : Bank name is empty."));
            continue;
        }
        if (usedNames.contains(name)) {
            quarantine(path);
            m_report(QStringLiteral("Bank User : Bank name overlaps."));
            continue;
        }
        // The bank records its file, and clearing the spare index then hands the bank over for
        // good.
        m_api.setStringValue(bankItem(spare, MemAddress::FileNameItem), path);
        spare = -1;
        ++loaded;
        // The count starts at 4 and grows with each new bank, so the loop ends once the 124th user
        // bank fills place 128. A file refused at that count skips this test, and the next one
        // tries the same spare.
        if (bankCount > MaxBankCount - 1)
            break;
        usedNames.insert(name);
    }
    // The last file tried was refused: its bank stays in the list but has its available flag
    // cleared.
    if (spare >= 0)
        m_api.setValue(bankItem(spare, MemAddress::BankAvailableFlagItem), 0);
    return loaded;
}

void BankLoader::quarantineUndecodableNames(const QString &dataFolder)
{
    // A name that is not in the file system's encoding cannot be opened
    // through the text it decodes to, and the listing above would pass it
    // over without a word: it is moved aside under a name that can be read.
    const QByteArray folder = QFile::encodeName(dataFolder);
    QList<platform::DirectoryEntry> entries;
    if (!platform::listDirectory(folder, entries))
        return;
    for (const platform::DirectoryEntry &entry : std::as_const(entries)) {
        // Decoding and encoding again must give the same bytes; a name that survives this can be
        // opened as text and is left to the normal listing.
        if (entry.isDirectory || !entry.name.startsWith("UserBank") || !entry.name.endsWith(".xml")
            || QFile::encodeName(QFile::decodeName(entry.name)) == entry.name)
            continue;
        const QByteArray target = folder + '/' + QFile::encodeName(quarantineName());
        ::rename((folder + '/' + entry.name).constData(), target.constData());
        m_report(QStringLiteral("Bank User : File name is not readable."));
    }
}

void BankLoader::quarantine(const QString &path)
{
    const QFileInfo file(path);
    const QString target = file.absoluteDir().absolutePath() + QStringLiteral("/ErrorUserBank")
        + QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".") + file.suffix();
    QFile::rename(path, target);
}
