#include "engines/selday/SeldayBook.h"

#include <atomic>

const quint8 *TSeldayBook::SelUseRow(int, int, int) const
{
    return nullptr;
}

const quint8 *TSeldayBook::BadSelUseRow(int, int) const
{
    return nullptr;
}

void TSeldayBook::ApplyRules(TVadSelday &, int) const {}

namespace {

const TSeldayBook EmptyBook;
std::atomic<const TSeldayBook *> Registered{nullptr};

} // namespace

const TSeldayBook &DefaultSeldayBook()
{
    const TSeldayBook *b = Registered.load();
    return b ? *b : EmptyBook;
}

void RegisterSeldayBook(const TSeldayBook *Book)
{
    Registered.store(Book);
}
