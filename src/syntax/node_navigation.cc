// POSNode matching against pattern nodes (MatchSpelling, Match) and
// Navigate, the walk from a node to a related node of its tree.
#include <string>
#include <vector>

#include "common/text.h"
#include "syntax/pos_node.h"

namespace quenlix {

// Tests nodes against filters and finds related nodes in the tree. The matching methods return 0
// for a match and 1 for a mismatch; Passes turns that into a bool and lets a null filter accept
// any node. Navigate takes its candidates from parent_ and children_ and returns an empty handle
// when none fits. Sibling directions go through the parent, so a root has no siblings.
int POSNode::MatchSpelling(const POSNode& pattern) const {
  // A pattern without a spelling accepts any text, so it can select by part of speech alone.
  if (pattern.spelling_.empty()) return 0;
  // Upper-casing works on copies: case is ignored and neither node's spelling changes.
  std::string text = spelling_;
  std::string wildcard = pattern.spelling_;
  ToUpper(text);
  ToUpper(wildcard);
  std::vector<std::string> captures;
  // A positive result is not enough, the first capture must also hold text. It is read only after
  // a positive result.
  if (WildcardMatch(text, wildcard, &captures) > 0 && !captures[0].empty()) {
    return 0;
  }
  return 1;
}

int POSNode::Match(const POSNode& pattern) const {
  if (pos_entry_.code() != pattern.pos_entry_.code()) return 1;
  return MatchSpelling(pattern);
}

// Compares addresses, so an equal but distinct node is not found and gives -1.
int POSNode::IndexOfChild(const POSNode* node) const {
  for (int i = 0; i < GetChildCount(); ++i) {
    if (children_[i].get() == node) return i;
  }
  return -1;
}

bool POSNode::Passes(const POSNode& candidate, const POSNode* filter) {
  return filter == nullptr || candidate.Match(*filter) == 0;
}

// Tests a child before its subtree, and finishes that subtree before moving left. With children A
// and B, and C below B, the order is B, C, A.
RefHandle<POSNode> POSNode::FindDescendant(const POSNode* filter) {
  for (int i = GetChildCount() - 1; i >= 0; --i) {
    const RefHandle<POSNode>& child = children_[i];
    if (Passes(*child, filter)) return child;
    RefHandle<POSNode> below = child->FindDescendant(filter);
    if (below) return below;
  }
  return RefHandle<POSNode>();
}

RefHandle<POSNode> POSNode::Navigate(std::uint32_t direction,
                                     const POSNode* filter) {
  const RefHandle<POSNode> none;
  // The candidate itself when it exists and passes the filter.
  auto if_passes = [filter, &none](const RefHandle<POSNode>& candidate) {
    return candidate && Passes(*candidate, filter) ? candidate : none;
  };

  switch (direction) {
    case eSibling: {
      if (parent_ == nullptr) return none;
      // Runs from the right end, not outwards from this node: called on child 1 of four, it tries
      // 3, 2, 0.
      for (int i = parent_->GetChildCount() - 1; i >= 0; --i) {
        const RefHandle<POSNode>& child = parent_->children_[i];
        if (child.get() != this && Passes(*child, filter)) return child;
      }
      return none;
    }
    case eSiblingLeft:
    case ePreviousSibling: {
      if (parent_ == nullptr) return none;
      const int i = parent_->IndexOfChild(this);
      // Covers both index 0, which has no left neighbour, and -1, when the parent does not list
      // this node.
      if (i < 1) return none;
      return if_passes(parent_->children_[i - 1]);
    }
    case eSiblingRight:
    case eNextSibling: {
      if (parent_ == nullptr) return none;
      const int i = parent_->IndexOfChild(this);
      if (i < 0 || i + 1 >= parent_->GetChildCount()) return none;
      // Only the direct neighbour is tested; if it fails the filter, the search does not go
      // further right.
      return if_passes(parent_->children_[i + 1]);
    }
    case eFirstSibling:
    case eLastSibling: {
      if (parent_ == nullptr || parent_->children_.empty()) return none;
      const RefHandle<POSNode>& end = direction == eFirstSibling
                                          ? parent_->children_.front()
                                          : parent_->children_.back();
      if (end.get() == this) return none;
      return if_passes(end);
    }
    case eAncestre:
      for (POSNode* node = parent_; node != nullptr; node = node->parent_) {
        if (Passes(*node, filter)) return RefHandle<POSNode>(node);
      }
      return none;
    case eParent:
      return if_passes(RefHandle<POSNode>(parent_));
    case eTopParent: {
      POSNode* found = nullptr;
      // Keeps climbing after a hit, so the passing ancestor nearest the root wins; eAncestre stops
      // at the first one.
      for (POSNode* node = parent_; node != nullptr; node = node->parent_) {
        if (Passes(*node, filter)) found = node;
      }
      return RefHandle<POSNode>(found);
    }
    case eChild:
      for (int i = GetChildCount() - 1; i >= 0; --i) {
        if (Passes(*children_[i], filter)) return children_[i];
      }
      return none;
    case eFirstChild:
      return children_.empty() ? none : if_passes(children_.front());
    case eLastChild:
      return children_.empty() ? none : if_passes(children_.back());
    case eDescendant:
      if (children_.empty()) return none;
      // The same node FindDescendant would return, since it tests the last child first.
      if (filter == nullptr) return children_.back();
      return FindDescendant(filter);
    default:
      // The word directions (ePreviousWord .. eLastWord) and unknown values.
      return none;
  }
}

}  // namespace quenlix
