#pragma once

#include <QThread>

class VSTiInfo;

// Runs the inspection step of a VSTi scan away from the GUI thread.
class AnalyzeVSTiThread : public QThread
{
    Q_OBJECT

public:
    explicit AnalyzeVSTiThread(VSTiInfo *info) : m_info(info) {}

protected:
    void run() override;

private:
    VSTiInfo *m_info;
};
