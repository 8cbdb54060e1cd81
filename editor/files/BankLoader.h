#pragma once

#include <QString>

#include <functional>

class memAPI;

// Fills the memory image at start-up: the fixed banks, the preset bank from
// beside the program and the user's bank files from the data folder (read
// by UserBankFiles, which moves aside a file that cannot be used).
class BankLoader
{
public:
    // Every problem is told through this, one text per problem.
    using Report = std::function<void(const QString &text)>;

    // Bank 0 current, 1 editor backup, 2 keyboard dumps, 3 preset; user banks after.
    static constexpr int FixedBankCount = 4;
    static constexpr int PresetBank = 3;

    BankLoader(memAPI &api, Report report);

    // All three steps in order.
    void loadAll(const QString &programFolder, const QString &dataFolder);

    void ensureFixedBanks();
    // BankPreset1.xml from beside the program, or else from the installed data
    // folder (programFilePath), into bank 3, which is named "Preset".
    void loadPresetBank(const QString &programFolder);

private:
    memAPI &m_api;
    Report m_report;
};
