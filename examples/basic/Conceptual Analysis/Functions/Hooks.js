// Joins two interpretations of one word: either may be meant.
function entityJunction(current, previous) {
  return "OR[VALUE1:" + previous + "/VALUE2:" + current + "]";
}
