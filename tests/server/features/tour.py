"""The guided tour on the town server: a tour report ({"t":"tutorial","step":...}) moves the
citizen on to the next chapter with a "stage" message, unless a reaction rule of the test took
the report first. Every "stage" queued to a session (by this feature, a reaction or the control
interface) is also kept as the account's stage, so a later "welcome" starts there."""

NEXT = {"created": "greet", "shopped": "walk", "signed": "post", "homed": "chair",
        "kenned": "pets", "petted": "jobs", "jobbed": "bank", "banked": "business",
        "chambered": "done"}


def react(town, session, msg, account):
    if msg.get("t") != "tutorial":
        return False
    stage = NEXT.get(msg.get("step"))
    if stage and account:
        town.queue_to(session, [{"t": "stage", "stage": stage}])
    return True
