/*
 * Turns the raw status bytes into one state, checked in priority order: no valid first answer,
 * then the cover, then paper, then the offline bit, otherwise Ready.
 */
#include "devices/PrinterStatus.h"

PrinterStatus::PrinterStatus(State state, QString problem) : state_(state), problem_(std::move(problem)) {}

PrinterStatus PrinterStatus::fromAnswers(std::optional<quint8> printer, std::optional<quint8> offlineCause,
                                         std::optional<quint8> paper) {
    // An invalid first answer gives Silent even if later bytes are present, and Silent still
    // allows printing.
    if (!isStatus(printer)) return PrinterStatus(State::Silent, QString());
    // The cover first: with it open the paper sensor may see no paper.
    if (isStatus(offlineCause) && (*offlineCause & 0x04))
        return PrinterStatus(State::CoverOpen, QStringLiteral("小票打印机盖未合上。"));
    const bool paperEndStop = isStatus(offlineCause) && (*offlineCause & 0x20);
    // Either of the two paper-sensor bits counts as an empty roll.
    const bool rollEmpty = isStatus(paper) && (*paper & 0x60);
    if (paperEndStop || rollEmpty) return PrinterStatus(State::PaperOut, QStringLiteral("小票打印机缺纸，请装纸后重试。"));
    return PrinterStatus(*printer & 0x08 ? State::Offline : State::Ready, QString());
}

PrinterStatus PrinterStatus::unreachable(const QString& problem) { return PrinterStatus(State::Unreachable, problem); }

// Only PaperOut, CoverOpen and Unreachable stop a print.
bool PrinterStatus::allowsPrinting() const {
    return state_ == State::Ready || state_ == State::Silent || state_ == State::Offline;
}

QString PrinterStatus::problem() const { return problem_; }
