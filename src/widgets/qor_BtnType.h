#pragma once

// The kinds of navigator button. The ordinal is the button's index everywhere:
// in the bar's button array, in its set of visible buttons and in the lines of
// its hint and caption lists, so the order must never change.
enum Tqor_NavigateBtn {
    sbFirst,
    sbPrior,
    sbNext,
    sbLast,
    sbInsert,
    sbCopy,
    sbDelete,
    sbEdit,
    sbPost,
    sbCancel,
    sbRefresh,
    sbFilter,
    sbFind,
    sbPrint,
    sbExport,
    sbChoice,
    sbDownload,
    sbClear,
    sbSync
};

constexpr int Tqor_NavigateBtnCount = sbSync + 1;
