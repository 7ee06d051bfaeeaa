// A noun registers what it stands for; the words before it add to that.
curNode.addInitializer("PP[CLASS:BOOK]");
