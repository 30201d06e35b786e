/*
 * Default hooks for data sets without bookmarks to free or cached updates: all do nothing.
 */
#include "widgets/qor_NavDataSet.h"

void Tqor_NavDataSet::FreeBookmark(const QVariant &) {}

bool Tqor_NavDataSet::CachedUpdates() const
{
    return false;
}

bool Tqor_NavDataSet::UpdatesPending() const
{
    return false;
}

void Tqor_NavDataSet::ApplyUpdates() {}

void Tqor_NavDataSet::CancelUpdates() {}
