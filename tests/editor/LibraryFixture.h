/*
 * Puts recorders in place of the file dialog and the message box: a call is noted in a list and
 * answered from a queue, so a page command that asks the user runs through without one. A test
 * queues its answers first, runs the command, then reads the lists. The bank helpers work on the
 * api directly, while bankRows and selectBank go through the page's list, so openLibrary has to
 * come before those two.
 */
#pragma once

// The main window on the library page, with helpers to make user banks,
// pick rows and answer the file dialogs.
#include "MainWindowFixture.h"

#include "controls/CListView.h"
#include "editor/pages/EditorLibrary.h"
#include "editor/context/FileChooser.h"
#include "editor/overlays/PortNotFound.h"

#include <QDir>
#include <QFile>
#include <QQueue>

struct FileDialogCall
{
    FileChooser::Mode mode;
    QString title;
    QString path;
    QString filter;
};

class LibraryFixture : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        services.chooseFile = [this](FileChooser::Mode mode, QWidget *, const QString &title, const QString &path,
                                     const QString &filter) {
            dialogCalls.append({mode, title, path, filter});
            // With no answer queued, the empty path stands for a cancelled dialog.
            return dialogAnswers.isEmpty() ? QString() : dialogAnswers.dequeue();
        };
        services.messageBox = [this](QMessageBox::Icon icon, const QString &text, const QString &title,
                                     QMessageBox::StandardButtons, QMessageBox::StandardButton) {
            messages.append({icon, text, title});
            // Ok answers a plain notice; a test that expects a Yes or No question queues the
            // answer.
            return questionAnswers.isEmpty() ? QMessageBox::Ok : questionAnswers.dequeue();
        };
    }

    EditorLibrary &openLibrary()
    {
        EditorMainWindow &w = open();
        // Without a keyboard the port notice opens first; its keys would
        // take Return and Escape from the page.
        if (QWidget *notice = w.overlays().find<PortNotFound>(OverlayKind::PortNotFound)) {
            // Closing may leave the widget to be deleted later; the guarded pointer turns null on
            // deletion and so tells when it is gone.
            QPointer<QWidget> guard(notice);
            notice->close();
            EXPECT_TRUE(waitFor([&] { return guard.isNull(); }, 2000));
        }
        w.viewLibrary();
        return *w.libraryPage();
    }

    EditorLibrary &library() const { return *window->libraryPage(); }

    // A user bank with a file of its own, as Save As leaves one.
    int addUserBank(const QString &name)
    {
        const int bank = api->newBank();
        // The name is set before the save, so that the new file holds it.
        api->setStringValue(MemAddress(bank, MemAddress::BankNameItem, -1, -1), name);
        EXPECT_TRUE(api->saveBankFileUnique(bank, dataFolder(), QStringLiteral("UserBank"), QStringLiteral(".xml")));
        return bank;
    }

    QString fileName(int bank) const
    {
        return api->stringValue(MemAddress(bank, MemAddress::FileNameItem, -1, -1));
    }

    bool editFlag() const { return api->valueCell(MemAddress(0, MemAddress::EditFlagItem, -1, -1))->value() != 0; }

    void setTemplateName(int bank, int templ, const QString &name)
    {
        api->setStringValue(MemAddress(bank, templ, MemAddress::TemplateNameItem, -1), name);
    }

    QStringList bankRows() const
    {
        QStringList rows;
        for (int row = 0; row < library().listBank->count(); ++row)
            rows.append(library().listBank->itemText(row, 0));
        return rows;
    }

    void selectBank(int bank)
    {
        // Banks added since the last refresh have no row yet.
        library().updateBankList();
        const int row = library().rowToBank().indexOf(bank);
        // A failed assertion leaves this helper only; the calling test goes on with the old
        // selection.
        ASSERT_GE(row, 0) << "bank " << bank << " has no row";
        library().listBank->setValue(row);
    }

    // The bank's name as its file holds it.
    QString nameInFile(const QString &path)
    {
        // The file is read into a spare bank, which is marked unavailable afterwards so that it is
        // not listed.
        const int probe = api->newBank();
        EXPECT_TRUE(api->loadBankFile(probe, path));
        const QString name = bankName(probe);
        api->setBankAvailable(0, probe);
        return name;
    }

    QList<FileDialogCall> dialogCalls;
    QQueue<QString> dialogAnswers;
    QQueue<QMessageBox::StandardButton> questionAnswers;
};
