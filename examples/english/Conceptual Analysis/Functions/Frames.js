// The usual role frame of each act: which role a syntactic slot fills.
// Slots are the subject (subj), the direct object (obj), the indirect object
// (iobj), a "that" clause (that) and prepositions; a slot that is not listed
// fills the role named by its preposition (IN, ON, AT, ...). DO is the act
// of the senses that have no primitive. The verb table changes a frame with
// its own slot=ROLE words.
var FRAMES = {
  ATRANS: "subj=ACTOR obj=OBJECT iobj=TO to=TO from=FROM",
  PTRANS: "subj=ACTOR obj=OBJECT iobj=TO to=TO into=TO onto=TO toward=TO from=FROM out_of=FROM",
  MTRANS: "subj=ACTOR obj=OBJECT iobj=TO to=TO that=OBJECT",
  SPEAK: "subj=ACTOR obj=OBJECT to=TO",
  ATTEND: "subj=ACTOR obj=OBJECT with=INSTRUMENT",
  INGEST: "subj=ACTOR obj=OBJECT with=INSTRUMENT from=FROM",
  PROPEL: "subj=ACTOR obj=OBJECT iobj=TO with=INSTRUMENT at=TO to=TO into=TO",
  GRASP: "subj=ACTOR obj=OBJECT with=INSTRUMENT from=FROM",
  MBUILD: "subj=ACTOR obj=OBJECT that=OBJECT about=OBJECT",
  EXPEL: "subj=ACTOR obj=OBJECT from=FROM on=TO onto=TO at=TO into=TO",
  MOVE: "subj=ACTOR obj=OBJECT with=INSTRUMENT to=TO",
  DO: "subj=ACTOR obj=OBJECT iobj=TO to=TO into=TO from=FROM with=INSTRUMENT that=OBJECT"
};

// The frame of an act after a verb's changes, as "slot=ROLE" words.
function frameFor(act, changes) {
  var slots = {}, order = [];
  var words = FRAMES[act].split(" ").concat(changes);
  for (var i = 0; i < words.length; i++) {
    var eq = words[i].indexOf("=");
    if (eq < 1) continue;
    var slot = words[i].substring(0, eq);
    if (slots[slot] === undefined) order.push(slot);
    slots[slot] = words[i].substring(eq + 1);
  }
  var out = [];
  for (var j = 0; j < order.length; j++) {
    if (slots[order[j]] != "-") out.push(order[j] + "=" + slots[order[j]]);
  }
  return out.join(" ");
}

// Reads a frame text back into slot -> role.
function readFrame(text) {
  var slots = {};
  var words = (text || "").split(" ");
  for (var i = 0; i < words.length; i++) {
    var eq = words[i].indexOf("=");
    if (eq > 0) slots[words[i].substring(0, eq)] = words[i].substring(eq + 1);
  }
  return slots;
}
