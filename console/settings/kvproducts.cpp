/*
 * Reads, adds and removes entries of the two product lists by index or id. An index outside a list
 * returns 1 and changes nothing.
 */
#include "console/settings/kvdatahandler.h"

void kvdatahandler::ClearKnownProducts() {
    params.knownproducts.clear();
}

int kvdatahandler::KnownProductCount() const {
    return static_cast<int>(params.knownproducts.size());
}

// An index from 0 to count - 1 copies that product and returns 0; -1 or count returns 1.
int kvdatahandler::GetKnownProduct(int index, prodinfo& product) const {
    if (index < 0 || index >= KnownProductCount())
        return 1;
    product = params.knownproducts[static_cast<std::size_t>(index)];
    return 0;
}

void kvdatahandler::ClearHandledProducts() {
    params.handledproducts.clear();
}

void kvdatahandler::AddHandledProduct(prodinfo product) {
    params.handledproducts.push_back(product);
}

int kvdatahandler::RemoveHandledProduct(int index) {
    if (index < 0 || index >= static_cast<int>(params.handledproducts.size()))
        return 1;
    // The products after index shift down by one, so their indices change.
    params.handledproducts.erase(params.handledproducts.begin() + index);
    return 0;
}

// A linear scan, so a repeated id yields its first index.
int kvdatahandler::FindHandledProduct(int id) const {
    const auto& list = params.handledproducts;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}
