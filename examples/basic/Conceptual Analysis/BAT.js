// Two senses: the Hooks script joins them.
curNode.addInitializer("PP[CLASS:ANIMAL/KIND:BAT]");
curNode.addInitializer("PP[CLASS:CLUB]");
