#pragma once

#include <QAbstractItemModelTester>

#include <memory>

namespace kiv::test {

// Attaches Qt's model checker to a model for as long as the result lives:
// it checks the model at once and at every signal it sends, and a broken
// promise to the views (rows counted before they exist, an index with a bad
// parent, a role of the wrong type) ends the test program with the reason.
// Keep the result declared after the model, so that it goes first.
inline std::unique_ptr<QAbstractItemModelTester> CheckModel(QAbstractItemModel *model)
{
    return std::make_unique<QAbstractItemModelTester>(
        model, QAbstractItemModelTester::FailureReportingMode::Fatal);
}

} // namespace kiv::test
