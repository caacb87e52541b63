"""The town server's library: its shelf of books, each with pages and a quiz the server marks.

    libShelf              "library" {perRight, books: [{id, title, blurb, best, of}]}
    libRead {id}          a book of the shelf: "libBook" {id, title, by, pages, quiz: [{q,
                          options}]} (the right answers stay here)
    libQuiz {id, answers} one whole-number answer per question: "libResult" {id, right, of,
                          answers (the right options), paid}; a citizen's first perfect score
                          on a book is paid PER_RIGHT coins a right answer. Anything else is
                          refused without an answer.
"""

PER_RIGHT = 3
BOOKS = [
    {"id": "b3", "title": "The Lighthouse Cat", "blurb": "A cat keeps the lamp lit.",
     "by": "by June Harbor", "pages": ["The cat climbed the stairs.", "The lamp shone."],
     "quiz": [("What did the cat keep lit?", ["A candle", "The lamp"], 1)]},
    {"id": "b7", "title": "Owls of Tamber Wood", "blurb": "Night birds and their ways.",
     "by": "by Edgar Fern", "pages": ["Owls hunt at night.", "They see in the dark.",
                                      "Their feathers make no sound."],
     "quiz": [("When do owls hunt?", ["Morning", "Noon", "Night"], 2),
              ("What can they do in the dark?", ["See", "Sing", "Swim"], 0),
              ("How loud are their feathers?", ["Loud", "Silent"], 1)]},
]


def reset(town):
    town.library_best = {}   # (citizen lower case, book id) -> best score
    town.library_paid = set()


def _state(town):
    if not hasattr(town, "library_best"):
        reset(town)


def _book(book_id):
    return next((b for b in BOOKS if b["id"] == book_id), None)


def shelf(town, session):
    who = session.name.lower()
    return {"t": "library", "perRight": PER_RIGHT, "books": [
        {"id": b["id"], "title": b["title"], "blurb": b["blurb"],
         "best": town.library_best.get((who, b["id"]), 0), "of": len(b["quiz"])}
        for b in BOOKS]}


def react(town, session, msg, account):
    _state(town)
    t = msg.get("t")
    if t == "libShelf":
        town.queue_to(session, [shelf(town, session)])
        return True
    if t == "libRead":
        book = _book(msg.get("id"))
        if book:
            town.queue_to(session, [{"t": "libBook", "id": book["id"], "title": book["title"],
                                     "by": book["by"], "pages": book["pages"],
                                     "quiz": [{"q": q, "options": o} for q, o, _ in book["quiz"]]}])
        return True
    if t == "libQuiz":
        book, answers = _book(msg.get("id")), msg.get("answers")
        if not book or not isinstance(answers, list) or len(answers) != len(book["quiz"]):
            return True
        rights = [r for _, _, r in book["quiz"]]
        right = sum(1 for a, r in zip(answers, rights) if a == r and not isinstance(a, bool))
        key = (session.name.lower(), book["id"])
        town.library_best[key] = max(town.library_best.get(key, 0), right)
        paid = 0
        if right == len(rights) and key not in town.library_paid:
            town.library_paid.add(key)
            paid = PER_RIGHT * right
            account["coins"] = account.get("coins", 0) + paid
            town.queue_to(session, [{"t": "wallet", "coins": account["coins"],
                                     "tb": account.get("tb", 0)}])
        town.queue_to(session, [{"t": "libResult", "id": book["id"], "right": right,
                                 "of": len(rights), "answers": rights, "paid": paid}])
        return True
    return False
