#pragma once

#include <QString>

// The sleep option in force: a countdown (Countdowntimer) after which the app
// quits, or the quit at the end of the broadcast.
class SleepTimer
{
public:
    [[nodiscard]] const QString& sleepMode() const { return m_sleepMode; }
    // A reset of the panel shows "Off" again; a running countdown goes on.
    void resetMode() { m_sleepMode = QStringLiteral("Off"); }
    [[nodiscard]] bool closeAppOnComplete() const { return m_closeAppOnComplete; }
    void setCloseAppOnComplete(bool close) { m_closeAppOnComplete = close; }

    // Opens or closes the sleep view.
    void shiftSleepView();

private:
    QString m_sleepMode = QStringLiteral("Off");
    bool m_closeAppOnComplete = false;
};
