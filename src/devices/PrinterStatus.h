#pragma once

#include <QString>
#include <optional>

// What a receipt printer says of itself, from its answers to DLE EOT 1 (printer), 2 (why it is
// offline) and 4 (paper roll sensor). Only a cover left open or a roll run out stop a print: an
// offline printer for another reason, or one that does not answer, is sent the receipt anyway.
class PrinterStatus {
public:
    enum class State { Ready, Silent, Offline, PaperOut, CoverOpen, Unreachable };

    // The answers as they came; none: no answer (then the later ones were not asked).
    static PrinterStatus fromAnswers(std::optional<quint8> printer, std::optional<quint8> offlineCause,
                                     std::optional<quint8> paper);
    static PrinterStatus unreachable(const QString& problem);
    // Whether a byte can be a status at all: bits 1 and 4 set, bits 0 and 7 clear.
    static bool isStatus(std::optional<quint8> answer) { return answer && (*answer & 0x93) == 0x12; }

    State state() const { return state_; }
    bool allowsPrinting() const;
    // Why nothing can be printed, in plain Chinese; empty when printing may go ahead.
    QString problem() const;

private:
    PrinterStatus(State state, QString problem);

    State state_;
    QString problem_;
};
