// Says what the analysis chose.
var result = getResultPredicate();
if (result) print("Result: " + result.desc + "\n");
