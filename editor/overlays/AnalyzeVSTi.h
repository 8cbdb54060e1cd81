#pragma once

#include "editor/overlays/EditorOverlap.h"
#include "ui_AnalyzeVSTi.h"

#include <QPixmap>

#include <memory>

class AnalyzeVSTiThread;

// Scans the VST instruments of a host workstation: starts the scan shortly
// after it shows, lets the inspection run on a worker thread while it shows
// each plug-in file, finishes the scan on the GUI thread, reports finished()
// and closes. It refuses to close while the scan runs.
class AnalyzeVSTi : public EditorOverlap, public Ui_AnalyzeVSTi
{
    Q_OBJECT

public:
    AnalyzeVSTi(EditorContext &context, QWidget *frame, const QString &dawName);
    ~AnalyzeVSTi() override;

    // Delay between showing and starting, so that the overlay is drawn first.
    static constexpr int StartDelayMs = 100;

    bool isScanning() const;

signals:
    void finished();

protected:
    void showEvent(QShowEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private slots:
    void start();
    void finish();
    void analyze(const QString &fileName);

private:
    std::unique_ptr<AnalyzeVSTiThread> m_thread;
    QString m_dawName;
    QPixmap m_lamp;
    int m_lampStep = 0;
    int m_lampTimer = 0;
    bool m_startScheduled = false;
    bool m_cursorSet = false;
};
