import { AddNameCard } from "./AddNameCard";
import { MdCard } from "./MdCard";
import { Placeholder } from "./Placeholder";
import { sortByName, type Food } from "./masterData";
import { LOADING } from "./texts";

interface FoodsTabProps {
  loading: boolean;
  foods: readonly Food[];
  newName: string;
  onNewNameChange: (text: string) => void;
  onAdd: () => void;
  onDelete: (id: string) => void;
}

export function FoodsTab(props: FoodsTabProps) {
  const { loading, foods } = props;

  return (
    <>
      <AddNameCard
        title="Restaurant anlegen"
        subtitle="Neues Restaurant/Essensmöglichkeit eintragen"
        placeholder="z. B. Pizzeria"
        value={props.newName}
        onChange={props.onNewNameChange}
        onAdd={props.onAdd}
      />
      <MdCard title="Restaurants (Essen)" subtitle="Liste aller Restaurants">
        {loading ? (
          <Placeholder text={LOADING} />
        ) : foods.length === 0 ? (
          <Placeholder text="Noch keine Restaurants angelegt" />
        ) : (
          <ul className="md-list" aria-label="Restaurants">
            {sortByName(foods).map((food) => (
              <li key={food.id} className="md-list-item">
                <span className="md-list-main">{food.name}</span>
                <div className="md-actions">
                  <button type="button" className="md-danger" title="Löschen" onClick={() => props.onDelete(food.id)}>
                    Löschen
                  </button>
                </div>
              </li>
            ))}
          </ul>
        )}
      </MdCard>
    </>
  );
}
