#pragma once
#include <string>

// One product of the purchase manager's table; its place in the table is its slot, and its number
// is the slot + 1.
struct ProductDetails {
    enum class ProductType { consumable = 0, nonConsumable = 1 };
    std::string productId = "MerrowTestConsumable1";
    ProductType productType = ProductType::consumable;
};
