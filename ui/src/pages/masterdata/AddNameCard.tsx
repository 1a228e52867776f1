import { MdCard } from "./MdCard";

interface AddNameCardProps {
  title: string;
  subtitle: string;
  placeholder: string;
  value: string;
  onChange: (text: string) => void;
  onAdd: () => void;
}

/** The add card of employees, projects and meal options: one name input and "Hinzufügen". */
export function AddNameCard({ title, subtitle, placeholder, value, onChange, onAdd }: AddNameCardProps) {
  return (
    <MdCard title={title} subtitle={subtitle}>
      <form
        className="md-form"
        onSubmit={(event) => {
          event.preventDefault();
          onAdd();
        }}
      >
        <div className="md-row">
          <input
            className="md-input"
            placeholder={placeholder}
            aria-label={title}
            value={value}
            onChange={(event) => onChange(event.target.value)}
          />
          <button type="submit" className="btn-primary" disabled={value.trim() === ""}>
            Hinzufügen
          </button>
        </div>
      </form>
    </MdCard>
  );
}
