"""The guided tour on the town server. The town keeps each citizen's tour stage and moves it on
when the citizen has done what a chapter asks, with a "stage" message that restarts the
client's script for the next chapter:

    create   -> greet     the report "created" (the character creator is done)
    greet    -> store     the citizen leaves the closet for the town centre
    store    -> walk      the report "shopped" (the clothes shop closed)
    walk     -> cityhall  the citizen enters city hall
    cityhall -> post      the report "signed" (the town rules are signed)
    post     -> safety    the citizen posts a card to the guide (answered "sent" first, so the
                          client counts the tour's card as posted)
    safety   -> business  the citizen leaves the police station after the cells; the test town
                          leaves out the chapters from the apartment to the bank and goes on
                          to the chamber of commerce
    business -> done      the report "chambered" (the chamber's conversation is over); the
                          guide then says farewell in the town centre with the closing welcome
    and the left-out chapters' reports, for tests that start there: homed, kenned, petted,
    jobbed, banked.

A citizen in stage "create" or "greet" starts in the closet, where the tour begins, unless the
test configured its own start map. A reaction rule of a test takes a report before this
feature does. Every "stage" queued to a session (by this feature, a reaction or the control
interface) is also kept as the account's stage, so a later "welcome" starts there."""

NEXT = {"created": "greet", "shopped": "walk", "signed": "post", "homed": "chair",
        "kenned": "pets", "petted": "jobs", "jobbed": "bank", "banked": "business",
        "chambered": "done"}

# Entering a map in a stage moves the citizen on: (stage, map entered, map left) -> next stage;
# None matches any map left.
ON_ENTER = {("greet", "central", "closet"): "store",
            ("walk", "cityhall", None): "cityhall",
            ("safety", "central", "jail"): "business"}

GUIDE_MAIL_NAME = "didev"  # the guide's mail name ("mail.senders.didev"), lower case
CLOSET_START = [5, 6]


def reset(town):
    town.tour_start_set = False  # a test chose the start map
    town.tour_where = {}         # sid -> the map the session stands on


def config(town, req):
    if "startMap" in req:
        town.tour_start_set = True


def start_place(town, session, account):
    """Where a citizen who signed up through the form opens: the closet while the tour has not
    left it. Accounts that tests make through the control interface open where the test says."""
    if town.tour_start_set or not account.get("registered") or \
            account.get("stage") not in ("create", "greet"):
        return None
    return "closet", CLOSET_START


def enter(town, session, name):
    left = town.tour_where.get(session.sid)
    town.tour_where[session.sid] = name
    account = town.accounts.get(session.name.lower())
    if not account:
        return []
    stage = account.get("stage")
    nxt = ON_ENTER.get((stage, name, left)) or ON_ENTER.get((stage, name, None))
    return [{"t": "stage", "stage": nxt}] if nxt else []


def is_guide_card(msg):
    return msg.get("t") == "send" and \
        str(msg.get("to", "")).strip().lower() == GUIDE_MAIL_NAME


def react(town, session, msg, account):
    if is_guide_card(msg) and account:
        # The guide is no citizen with a mailbox: the town takes the card, and in the post
        # office chapter it is the thank-you card that ends the chapter.
        replies = [{"t": "sent", "to": "Didev", "kind": "postcard"}]
        if account.get("stage") == "post":
            replies.append({"t": "stage", "stage": "safety"})
        town.queue_to(session, replies)
        return True
    if msg.get("t") != "tutorial":
        return False
    stage = NEXT.get(msg.get("step"))
    if stage and account:
        town.queue_to(session, [{"t": "stage", "stage": stage}])
    return True
