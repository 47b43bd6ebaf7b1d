// What stands for the host detection services of DOS: the answers that the
// DOS version call and the Windows and DESQview installation checks give.
// This system is none of those hosts, so it answers as plain DOS does.
#pragma once

struct hostanswers {
    int dosmajor;
    int dosminor;
    int winenhancedlow;    // low byte of the enhanced-mode check (0 or 0x80: none)
    int winenhancedhigh;   // its high byte
    int winversionresult;  // the version function's accumulator: 0 when it answers
    int winversionmajor;
    int winversionminor;
    int desqviewlow;  // 0xFF: no DESQview
    int desqviewmajor;
    int desqviewminor;
};

hostanswers host_query();
