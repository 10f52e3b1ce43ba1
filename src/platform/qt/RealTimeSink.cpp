/*
 * Sets a fixed request size, mutes the output and prints a notice to stderr.
 */
#include "platform/qt/RealTimeSink.h"

#include <QTextStream>

RealTimeSink::RealTimeSink(Clock& clock) : AudioPacedOutput(clock, [] { return kRequestFrames; })
{
    setAudible(false);
    QTextStream(stderr) << "corvane-radio: no sound output device was found; episodes play without sound\n";
}
