/*
 * Writes the same device facts in two forms, with the same labels and order: plain text with one
 * fact per line, and an HTML draft for a support mail that also leaves room for the user's name
 * and problem. Both only format the facts they are given, so a fact added to one needs adding to
 * the other to keep them alike.
 */
#include "app/SupportReport.h"

#include "episodes/TextRules.h"

// Plain text, so nothing is escaped here; each fact, the last included, ends with a newline.
QString serviceSummary(const SupportFacts& f)
{
    return QStringLiteral("Screen size: ") + QString::number(f.screen.width()) + QStringLiteral(" x ")
        + QString::number(f.screen.height()) + u'\n' + QStringLiteral("Android OS version: ") + f.details.osVersion + u'\n'
        + QStringLiteral("Manufacturer: ") + upperCase(f.details.manufacturer) + u'\n' + QStringLiteral("Device model: ")
        + f.details.model + u'\n' + QStringLiteral("Kernal: ") + upperCase(f.details.deviceName) + u'\n'
        + QStringLiteral("Disk space free: ") + QString::number(f.freeMegabytes) + QStringLiteral("mb\n")
        + QStringLiteral("CORVANE Radio Version: ") + f.version + u'\n';
}

// Upper-casing comes before escaping, so that it works on the device's own text and not on the
// entities escaping produces, such as "&lt;".
QString supportMailBody(const SupportFacts& f)
{
    // The details are the device's own words; escaped, they cannot turn into markup of the draft.
    return QStringLiteral("<h6><i>*Please enter your information below. Your device details shown below must be included "
                          "with this email to better allow Member Services to troubleshoot your problem *</i></h6><br><br>"
                          "<b>My name is:</b><br><br><br><br><b>Nature of my problem:</b><br><br><br><br><br>"
                          "<b>My device details:</b><br><br><b>Screen size: </b>")
        + QString::number(f.screen.width()) + QStringLiteral(" x ") + QString::number(f.screen.height())
        + QStringLiteral("<br><b>Android OS version: </b>") + f.details.osVersion.toHtmlEscaped()
        + QStringLiteral("<br><b>Manufacturer: </b>") + upperCase(f.details.manufacturer).toHtmlEscaped()
        + QStringLiteral("<br><b>Device model: </b>") + f.details.model.toHtmlEscaped() + QStringLiteral("<br><b>Kernal: </b>")
        + upperCase(f.details.deviceName).toHtmlEscaped() + QStringLiteral("<br><b>Disk space free: </b>")
        + QString::number(f.freeMegabytes) + QStringLiteral("mb<br><b>CORVANE Radio Version: </b>") + f.version
        + QStringLiteral("<br>");
}
