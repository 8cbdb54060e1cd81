#pragma once

#include <QString>

#include <functional>

class UserBankFiles;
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
    static constexpr int PresetBank = 3;

    BankLoader(memAPI &api, Report report);

    // All three steps in order; the user banks through the editor's one
    // keeper of their files.
    void loadAll(const QString &programFolder, UserBankFiles &userBanks);

    void ensureFixedBanks();
    // BankPreset1.xml from beside the program, or else from the installed data
    // folder (programFilePath), into bank 3, which is named "Preset".
    void loadPresetBank(const QString &programFolder);

private:
    memAPI &m_api;
    Report m_report;
};
