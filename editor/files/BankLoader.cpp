/*
 * Fills the memory image in an order that matters: the fixed banks must exist before the preset is
 * read into bank 3, and the user banks are added behind them.
 */
#include "editor/files/BankLoader.h"

#include "device/api/memAPI.h"
#include "editor/files/BankFacts.h"
#include "editor/files/EditorPaths.h"
#include "editor/files/UserBankFiles.h"

BankLoader::BankLoader(memAPI &api, Report report) : m_api(api), m_report(std::move(report)) {}

void BankLoader::loadAll(const QString &programFolder, UserBankFiles &userBanks)
{
    ensureFixedBanks();
    loadPresetBank(programFolder);
    userBanks.load(m_report);
}

void BankLoader::ensureFixedBanks()
{
    while (m_api.bankCount() < BankFacts::FirstUserBank)
        m_api.newBank();
}

void BankLoader::loadPresetBank(const QString &programFolder)
{
    const QString path = programFilePath(programFolder, QStringLiteral("BankPreset%1").arg(1) + QStringLiteral(".xml"));
    QString error;
    if (!m_api.loadBankFile(PresetBank, path, &error))
        m_report(QStringLiteral("Bank Preset : ") + error);
    // Runs after the load, even a failed one, so the bank is called "Preset" whatever name the
    // file held.
    m_api.setStringValue(BankFacts::bankItem(PresetBank, MemAddress::BankNameItem), QStringLiteral("Preset"));
}
